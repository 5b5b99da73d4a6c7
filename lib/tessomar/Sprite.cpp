#include "tessomar/Sprite.h"

namespace tessomar {

void Sprite::tearDown() {}

}  // namespace tessomar
