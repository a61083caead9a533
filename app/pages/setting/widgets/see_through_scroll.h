#pragma once

class QScrollArea;

// Lets the page frame show through a scroll area and its widget, which would fill themselves
// with the window colour otherwise. Call once the widget is set.
void seeThrough(QScrollArea& scroll);
