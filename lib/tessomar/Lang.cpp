#include "tessomar/Lang.h"

namespace tessomar {

std::shared_ptr<Lang> Lang::create(const Options& options) {
    auto self = std::make_shared<Lang>();
    self->path_ = options.path;
    return self;
}

}  // namespace tessomar
