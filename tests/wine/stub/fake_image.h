// What the probe executable hands the stub as its program image: just the
// 36-byte banner, which is all a start routine may look at first.
#pragma once

namespace vel_test {

constexpr char kFakeBanner[] = "Vellorin stub probe: image banner 36";
static_assert(sizeof(kFakeBanner) == 37, "the banner is 36 bytes");

}  // namespace vel_test
