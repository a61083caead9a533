#pragma once

#include <QString>

// The cloud portal's host of the settings ("portal.example.com"), for links meant to reach the
// device from outside the local network; empty when none is set.
QString cloudPortalHost();
