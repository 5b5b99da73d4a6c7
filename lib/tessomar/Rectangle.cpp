/*
 * Builds a rectangle around one display object, an image when a path is given and a drawn shape
 * otherwise. Methods write the underscored fields and read them back through the public
 * references, so a new value must be stored before it is passed on. Both create and resize end
 * with checkVisibility, which needs the final size.
 */
#include "tessomar/Rectangle.h"

#include <stdexcept>

#include "tessomar/Context.h"

namespace tessomar {

std::shared_ptr<Rectangle> Rectangle::create(const Options& o) {
    auto self = make<Rectangle>();
    self->width_ = o.width;
    self->height_ = o.height;
    self->strokeWidth_ = o.strokeWidth;
    self->cornerRadius_ = o.cornerRadius;
    if (!o.image.empty()) {
        std::string error;
        auto image = platform::ImageRect::create(o.image, o.width, o.height, error);
        if (!image) throw std::runtime_error(error);
        self->displayObject_ = image;
    } else {
        // A radius of -5 is drawn as 0, though cornerRadius still reads -5.
        self->displayObject_ =
            platform::RectShape::create(o.width, o.height, std::max(0.0, o.cornerRadius));
    }
    self->super(o.display);
    if (auto* shape = dynamic_cast<platform::Shape*>(self->displayObject_.get()))
        shape->strokeWidth = o.strokeWidth;
    self->setStrokeColor(o.strokeColor.value_or(Colour{0, 0, 0, 255}));
    if (o.gradient) self->setGradient(*o.gradient);
    self->checkVisibility();
    return self;
}

// An absent side keeps its value: 100 x 50 given only a width of 0 becomes 0 x 50 and is hidden.
void Rectangle::resize(const Size& size) {
    if (size.width) width_ = *size.width;
    if (size.height) height_ = *size.height;
    if (auto* rect = dynamic_cast<platform::RectShape*>(displayObject_.get())) {
        rect->rectWidth = width;
        rect->rectHeight = height;
    } else if (auto* image = dynamic_cast<platform::ImageRect*>(displayObject_.get())) {
        image->imageWidth = width;
        image->imageHeight = height;
    }
    checkVisibility();
}

void Rectangle::setStrokeColor(const Colour& c) {
    strokeColor_ = c;
    // Alpha 0 is taken as opaque: {255, 0, 0, 0} is stored with alpha 255.
    if (!strokeColor_.a) strokeColor_.a = 255;
    if (auto* shape = dynamic_cast<platform::Shape*>(displayObject_.get()))
        shape->strokeColour = toRgba(strokeColor);
}

void Rectangle::setGradient(const Gradient& g) {
    displayObject_->fill.gradient = platform::Gradient{toRgba(g.from), toRgba(g.to), g.direction};
}

// The rectangle's own isVisible is only read here, so growing back from a zero side can show it
// again.
void Rectangle::checkVisibility() {
    displayObject_->isVisible = isVisible && width > 0 && height > 0;
}

void Rectangle::onDestroy() {
    removeDisplayObjects();
    TessomarDisplayObject::onDestroy();
}

}  // namespace tessomar
