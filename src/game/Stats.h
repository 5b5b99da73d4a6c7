#pragma once

#include <memory>

#include "platform/Analytics.h"
#include "tessomar/EventBus.h"
#include "tessomar/Object.h"

namespace pb {

// The analytics sink: forwards every "logEvent" to the analytics client,
// except while the developer mode is on.
class Stats : public tessomar::Object {
  public:
    static std::shared_ptr<Stats> create();
    const platform::Analytics& client() const { return client_; }

  protected:
    void onDestroy() override;

  private:
    platform::Analytics client_;
    tessomar::Subscription logEvents_;
};

}  // namespace pb
