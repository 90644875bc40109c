// The host's records now live in protocol/.
#pragma once

#include "protocol/records.h"
