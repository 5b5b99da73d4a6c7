#include "tessomar/Sound.h"

#include <algorithm>

namespace tessomar {

namespace {
double gVolume = 1;
}

void Sound::setGlobalVolume(double volume) {
    gVolume = std::clamp(volume, 0.0, 1.0);
}
double Sound::globalVolume() {
    return gVolume;
}
void Sound::tearDown() {}

}  // namespace tessomar
