#pragma once
// "Zinsen, Dividenden, BezR": a dividend or interest payment, or the proceeds of
// subscription rights, on one security, with the German taxes computed on request.
namespace vermala {

// Menu "Zinsen, Dividenden, BezR".
void EnterIncome();

}  // namespace vermala
