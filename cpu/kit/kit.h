// Everything an instruction group needs: include this one header.
#pragma once

#include "cpu/bus.h"
#include "cpu/engine.h"
#include "cpu/kit/alu.h"
#include "cpu/kit/control_flow.h"
#include "cpu/kit/cycles.h"
#include "cpu/kit/flags.h"
#include "cpu/kit/handlers.h"
#include "cpu/kit/mode.h"
#include "cpu/kit/operand.h"
#include "cpu/kit/registration.h"
#include "cpu/kit/size.h"
