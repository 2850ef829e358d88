#pragma once

#include "shell/first.h"
