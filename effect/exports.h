// The module's exports now live in protocol/.
#pragma once

#include "protocol/exports.h"
