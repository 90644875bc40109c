// The one table of operations that every effect object's start points at.
#pragma once

#include "protocol/effect_table.h"

const EffectTable& TarnEffectTable();
