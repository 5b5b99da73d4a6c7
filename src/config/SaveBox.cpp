#include "config/SaveBox.h"

namespace pb {

void updateSaveBox(platform::KeyValueBox& box) {
    (void)box;
}

}  // namespace pb
