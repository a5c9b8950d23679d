#pragma once
// Level 1: its sentence steps, played in list order.
#include "Data/Level1StepSO.h"

#include "engine/core/Assets.h"

#include <memory>
#include <vector>

class Level1ConfigSO : public engine::Asset {
public:
    std::vector<std::shared_ptr<const Level1StepSO>> steps;
    TESS_FIELDS(Level1ConfigSO, steps)
};
