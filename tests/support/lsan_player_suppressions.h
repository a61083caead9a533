#pragma once

// Leak reports of the libraries under the players that are not ours (libmpv's decoders and
// outputs, Mesa, GLib, the X client libraries, fontconfig, GStreamer and PulseAudio under Qt
// Multimedia): their process-wide caches live until
// exit. Include in exactly one source of a test program that plays media.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libmpv.so\n"
           "leak:libavcodec.so\n"
           "leak:libavformat.so\n"
           "leak:libavutil.so\n"
           "leak:libswscale.so\n"
           "leak:libass.so\n"
           "leak:libfontconfig.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGL.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libdbus-1.so\n"
           "leak:libgnutls.so\n"
           "leak:libp11-kit.so\n"
           "leak:libpulse.so\n"
           "leak:libpulsecommon\n"
           "leak:libgst\n";
}
