#pragma once
// The run-time error codes for every room above the machine. The list itself sits in
// platform/, whose file layer and printer return these codes and may include nothing higher.
#include "platform/error_codes.h"
