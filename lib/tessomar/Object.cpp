#include "tessomar/Object.h"

#include "tessomar/Context.h"

namespace tessomar {

void Object::destroy() {
    if (destroyed_) {
        auto& u = ctx().utils;
        u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*");
        u.print("[Warning] *X*                 *X*");
        u.print("[Warning] *X*  Fake  Destroy  *X*");
        u.print("[Warning] *X*                 *X*");
        u.print("[Warning] *X*X*X*X*X*X*X*X*X*X*X*");
        u.softError("");
        return;
    }
    // Keeps the object alive through its own release chain, whoever drops it.
    auto keep = weak_from_this().lock();
    onDestroy();
    destroyed_ = true;
    id_ = 0;
}

void Object::assignId() {
    id_ = ctx().utils.getUuid();
}

}  // namespace tessomar
