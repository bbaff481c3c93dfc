/*
 * A single test that passes without running any instruction.
 */
#include <gtest/gtest.h>

#include "cpu/tests/test_machine.h"

TEST(MoveWord, Placeholder) { SUCCEED(); }
