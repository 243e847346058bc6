#include <gtest/gtest.h>
#include "platform/dos_fs.h"
TEST(DosFs, Placeholder) {}
