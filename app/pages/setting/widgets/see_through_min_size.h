#pragma once

class MinSize;

// Lets the page frame show through a MinSize's scroll areas and child (a scroll area fills its
// viewport and its widget with the window colour otherwise).
void seeThrough(MinSize& minSize);
