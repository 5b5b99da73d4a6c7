#pragma once

#include <memory>

#include "game/animals/BigGestureAnimal.h"
#include "tessomar/math/circle.h"

namespace pb {

// What a circle animal counts for each finger on it.
struct CircleAttributes {
    double lastAngle = 0;   // the last counted finger angle (vec2 convention)
    int direction = -1;     // -1: increasing angle, +1: decreasing
    double checkpoint = 0;  // the angle to pass next
    int checkpointCount = 0;
    bool collides = true;  // false while the finger is inside the inner circle
    bool firstCheckpointReached = false;
    bool circleFinished = false;
    double lastCheckpointTime = 0;
    int lastCheckpointFrames = 0;
    double lastCircleTime = 0;
};

// A whole-gesture animal killed by circles drawn around it with one finger:
// a checkpoint every quarter turn of the finger's angle around its centre,
// one health per completed circle, in either sense and with changes of sense.
// Movement too close to its centre does not count, and a finger that stalls
// is given back (unless it has completed a circle already).
class CircleAnimal : public BigGestureAnimal<CircleAttributes> {
public:
    double circleComplete = 360;  // degrees of travel per health
    tessomar::circle hitBox;      // the claim circle
    tessomar::circle antiHitBox;  // inside it a finger does not count
    tessomar::vec2 hitBoxOffset;
    bool autoCircle = false;
    double autoCircleRotation = 0;

    // The checkpoint a quarter turn on from `current`, in -180..180.
    static double determineNextCheckpoint(double current, int direction);

    void updateHitBox() override;
    bool collide(const tessomar::vec2& point) const override { return hitBox.containsPoint(point); }
    tessomar::obb hitArea() const override;

    void gestureContinued(Gesture& gesture) override;
    void gestureEnded(Gesture& gesture) override;
    void enterFrame(const Frame& frame) override;
    void autoHit() override;
    void stopHit() override;

protected:
    // `circleComplete` set beforehand; the circles come from the type's record.
    void init(const AnimalOptions& options);
    // Not a release: the circles' outlines are no objects.
    void onDestroy() override;
    CircleAttributes gestureAdded(Gesture& gesture) override;
    virtual void startHit();
    // While a circle is being drawn: the unit vector from the centre to the finger.
    virtual void onHit(const tessomar::vec2& direction) { (void)direction; }
    virtual void onCompleteCircle() {}

private:
    void stalls(double dt);
    void spin(double dt);
    // One circle done: a health point, and the kill with the last.
    void completeCircle(Gesture* gesture);
};

}  // namespace pb
