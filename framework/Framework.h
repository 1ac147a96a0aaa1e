#pragma once
// The framework's entry point for stored forms; it lives in framework/FrameworkClasses.h.

#include "framework/FrameworkClasses.h"
