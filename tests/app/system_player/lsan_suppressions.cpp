// The leak reports of the media libraries under the players that this program ignores.
#include "tests/support/lsan_player_suppressions.h"
