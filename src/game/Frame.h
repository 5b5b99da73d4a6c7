#pragma once

#include "tessomar/Frame.h"

namespace pb {

using Frame = tessomar::Frame;

}  // namespace pb
