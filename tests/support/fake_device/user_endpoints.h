#pragma once

class FakeDevice;

// The account endpoints of the fake device: the probe "/user/isHomeNas", sign-in
// "/user/login" and the user record "/user/getInfo".
namespace UserEndpoints {
void addTo(FakeDevice& device);
} // namespace UserEndpoints
