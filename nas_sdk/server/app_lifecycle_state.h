#pragma once

// The application's life-cycle states, as the platform reports them to its observers.
enum class AppLifecycleState { resumed, inactive, paused, detached };
