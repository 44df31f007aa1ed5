#include "platform/url.h"

namespace run::platform {

// URLMON gives its failures as result codes only.
std::string UrlFailureText() { return {}; }

} // namespace run::platform
