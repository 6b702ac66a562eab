#pragma once
// A host that hands out control-window ids: the document's host implements it beside
// IObjectHost, and the windowed kinds find it with a cast, so a host without pools (a test's)
// simply gives no ids.

struct CControlIdPools;
class IObjectHost;

class IControlIdSource {
 public:
  virtual ~IControlIdSource() = default;
  virtual CControlIdPools& GetControlIdPools() = 0;
};

// The pools behind a host; null when it has none.
inline CControlIdPools* ControlIdPoolsOf(IObjectHost* host) {
  auto* source = dynamic_cast<IControlIdSource*>(host);
  return source ? &source->GetControlIdPools() : nullptr;
}
