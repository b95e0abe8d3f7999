#pragma once

// Float2 lives in core/, so that the car sound can take a body's velocity.
#include "core/Float2.h"
