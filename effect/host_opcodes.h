// The host's request numbers now live in protocol/.
#pragma once

#include "protocol/requests.h"
