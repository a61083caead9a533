#pragma once

class FakeDevice;

// The pictures of the fake device's lists: GET "/fs/thumbnail/<path>" (a first part equal to the
// user id names the user's space, as for "/fs/file") answers a JPEG of the served picture scaled
// to fit 256 pixels, or 1024 with `quality` "High"; a video gets a frame drawn here. A file that
// is no picture or video, or is missing, gets 404.
namespace ThumbnailEndpoints {

inline constexpr int normalEdge = 256;
inline constexpr int highEdge = 1024;

void addTo(FakeDevice& device);

} // namespace ThumbnailEndpoints
