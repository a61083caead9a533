#pragma once

// A picture output of an MpvPlayer (the video widget, the software frame source). Its libmpv
// render context belongs to the player's handle and must be freed before the handle is:
// the player calls releaseRenderContext() on every attached output before it destroys its
// handle, and an output that goes first frees its context itself.
class MpvRenderTarget {
public:
    MpvRenderTarget() = default;
    MpvRenderTarget(const MpvRenderTarget&) = delete;
    MpvRenderTarget& operator=(const MpvRenderTarget&) = delete;
    virtual ~MpvRenderTarget() = default;

    // Frees the render context now (nothing when there is none); no frame follows.
    virtual void releaseRenderContext() = 0;
};
