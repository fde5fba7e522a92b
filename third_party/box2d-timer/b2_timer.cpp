// Box2D's step timer, built in place of the library's own: it only fills the
// world's b2Profile, which nothing here reads, and the clock reads it costs
// (a score of them per step) are a measurable share of a headless ride.
#include "box2d/b2_timer.h"

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
