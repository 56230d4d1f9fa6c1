#pragma once
// How a dialog's panel comes on screen and leaves it.
enum InOutMode {
    InOutModeScale = 0,  // grows from the centre, shrinks away
    InOutModeSlide = 1,  // slides in from the left, out to the right
};
