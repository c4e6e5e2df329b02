#pragma once
// A high-resolution wheel or a touchpad scrolls in fractions of a notch, while the viewer takes
// one step per wheel message. The fractions are gathered until they make whole notches: none is
// dropped and none counts more than once.

class WheelAccumulator {
public:
    // Adds a scroll amount in notches (positive away from the user) and returns the whole notches
    // now complete (each one wheel message), keeping the rest. Turning the other way drops the
    // rest gathered in the old direction; amounts that are not finite are ignored.
    int add(double notches);
    double rest() const { return pending; }

private:
    double pending = 0;
};
