/*
 * Runs one race frame. advance feeds fixed-interval timers, and each physics interval runs
 * simulationStep: it drives the cars from their controls, integrates the cars and objects,
 * resolves collisions, applies the lap rules, may show the results and records ghost samples.
 * drawFrame builds the wheel matrices and then draws each player's viewport, the results, the
 * pause menu and the frame counter. frame orders these as advance, draw, the switch into Racing,
 * and the engine sounds. applyLapRules turns start-line crossings into HUD texts, best laps, lap
 * records and finishing, and showResults sorts a copy of the standings.
 */
#include "race/Game.h"

#include "race/Countdown.h"
#include "race/LapRules.h"
#include "race/StepRules.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Heads-up labels the lap rules write.
constexpr int lapCaptionLabel = 3;
// These are indices into hudLabels[player]. startRace clears index 9, the position label, by
// number.
constexpr int previousBestLabel = 5;
constexpr int lapCounterLabel = 7;
constexpr int positionLabel = 9;

constexpr float coastingFriction = 0.12f;
constexpr float enginePitchDecay = 1.00015f;
constexpr float recordNoticeSeconds = 10.08f;
// This is the number of seconds every player must have been finished before the results appear.
constexpr float resultsDelay = 5.0f;
// Racing begins once countdownClock reaches this.
constexpr float racingStartsAt = 6.0f;
constexpr float degreesPerRadian = 57.29578f;

// Wheel roll per unit of travel, one value for every car of the run.
RunWheelSpinFactor runWheelSpinFactor;

StartLine startLineOf(const Mesh* track)
{
    // Without a track, or without pivot 1, the line stands at (0, 0). Pivot 1's z becomes a and
    // its x becomes b, the same swap used for the grid and placed objects.
    if (!track || track->pivots.size() < 2)
        return {};
    return {track->pivots[1].z, track->pivots[1].x};
}

void drivePedals(CarController& car, Pedal pedal)
{
    switch (pedal) {
    case Pedal::Brake:
        car.brake();
        break;
    case Pedal::Throttle:
        car.throttle();
        break;
    case Pedal::Reverse:
        car.reverse();
        break;
    case Pedal::Release:
        car.release();
        break;
    }
}

void steer(CarController& car, Steering steering)
{
    switch (steering) {
    case Steering::Left:
        car.steerLeft();
        break;
    case Steering::Right:
        car.steerRight();
        break;
    case Steering::Centre:
        car.centreSteering();
        break;
    }
}

void simulationStep(Game& game)
{
    const float step = game.physicsTimer.interval;
    for (int p = 0; p < game.players; ++p) {
        RigidBody& body = game.carBodies[p];
        CarController& car = game.controllers[p];
        RaceStanding& standing = game.standings[p];
        const PlayerControls& keys = game.controls[p];
        // finished is read before this step's lap rules, so a car that finishes in this step is
        // still driven normally for the whole step.
        const bool finished = standing.finished != 0;

        const Pedal pedal = choosePedal(keys.accelerate, keys.brake, finished, standing.timeSinceFinish);
        drivePedals(car, pedal);
        // Finished cars no longer steer and keep their last wheel angle.
        if (!finished)
            steer(car, chooseSteering(keys.left, keys.right));
        const float excess = car.applyTyreForces();
        if (static_cast<size_t>(p) < game.carSounds.size())
            game.carSounds[p].skidIntensity = skidIntensity(excess);
        car.decayEnginePitch(enginePitchDecay);
        // Coasting friction is applied only when no pedal is pressed.
        if (pedal == Pedal::Release)
            body.applyFriction(coastingFriction);
        // The true flag marks a physics step. advance calls integrate(false) once per frame after
        // all steps have run.
        body.integrate(true);
        car.stopBrakedMotion();

        // Only a car moving faster than 0.1 (squared speed above 0.01) turns its wheels. The
        // travel is signed, so reversing rolls the wheels backward.
        if (dot(body.velocity, body.velocity) > 0.01f) {
            const float k = runWheelSpinFactor.forCar(game.carMeshes[p].get());
            const float travel = dot(body.velocity, body.direction());
            game.wheelSpin[p] = turnWheel(game.wheelSpin[p], travel * step * k);
        }
        game.chaseCameras[p].update(true);
        if (finished)
            standing.timeSinceFinish += step;
    }

    for (PlacedObject& object : game.placedObjects) {
        object.body->applyFriction(object.friction);
        object.body->applyAngularFriction(object.friction, object.radius);
        object.body->integrate(true);
    }

    // Collisions are resolved after every body has moved and before the lap rules, so
    // startLineSide sees the resolved pose.
    if (game.collisionWorld)
        game.collisionWorld->resolve();

    // Finished players get no lap rules, so their lap and race times stop.
    for (int p = 0; p < game.players; ++p)
        if (!game.standings[p].finished)
            game.applyLapRules(p);

    // The results appear once all players have finished and each of them has been finished for
    // resultsDelay seconds.
    if (game.finishedCount == game.players) {
        bool allDone = true;
        for (int p = 0; p < game.players; ++p)
            allDone = allDone && game.standings[p].timeSinceFinish >= resultsDelay;
        if (allDone)
            game.showResults();
    }

    for (int p = 0; p < game.players; ++p) {
        LapRecord& recording = game.recordings[p];
        // applyLapRules resets stepCounters and the sample count at each new lap, so each
        // recording covers a single lap.
        if (ghostSampleDue(game.stepCounters[p], game.standings[p].lapsReached, recording)) {
            const RigidBody& body = game.carBodies[p];
            recording.samples[recording.count++] = {body.position.a, body.position.b, body.heading,
                                                    game.controllers[p].shownWheelAngle};
        }
        ++game.stepCounters[p];
    }
}

// Wheel parts 2 and 3 steer and roll, part 4 only rolls.
void buildWheelMatrices(const Mesh& model, PartTransforms& transforms, float steering, float roll)
{
    constexpr uint32_t wheelFrontLeft = 2;
    constexpr uint32_t wheelBack = 4;
    if (model.pivots.size() <= wheelBack)
        return;
    glPushMatrix();
    for (uint32_t part = wheelFrontLeft; part <= wheelBack; ++part) {
        // A part outside the transforms' range, or without a matrix slot, is skipped rather than
        // written out of bounds.
        if (part < transforms.firstPart || part >= transforms.endPart
            || part - transforms.firstPart >= transforms.matrices.size())
            continue;
        const Float3& pivot = model.pivots[part];
        // Each matrix is built alone from identity: translate to the pivot, steer about y (radians
        // turned into degrees), roll about x, then read back. The push and pop keep the caller's
        // modelview.
        glLoadIdentity();
        glTranslatef(pivot.x, pivot.y, pivot.z);
        if (part != wheelBack)
            glRotatef(steering * degreesPerRadian, 0.0f, 1.0f, 0.0f);
        glRotatef(roll, 1.0f, 0.0f, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, transforms.matrices[part - transforms.firstPart].m);
    }
    glPopMatrix();
}

void overlayState()
{
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void worldState()
{
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void drawPlayerView(Game& game, int player)
{
    game.setPlayerView(player);
    glPushMatrix();
    // The chase camera is used in Racing, and the sweeping countdown camera otherwise.
    if (game.raceState == Racing)
        game.chaseCameras[player].apply();
    else
        game.countdownCameras[player].apply();
    game.drawScene();
    glPopMatrix();

    overlayState();
    game.drawHud(player);
    if (game.raceState == Countdown) {
        const CountdownNumber number = countdownNumber(game.countdownClock);
        // Once countdownNumber gives no text, nothing is drawn.
        if (number.text) {
            game.countdownLabel.setText(0, number.text);
            glColor4f(1.0f, 1.0f, 1.0f, number.alpha);
            game.countdownLabel.drawScaled(number.scale, game.hudFontTexture);
        }
    } else if (game.goShown && game.raceState == Racing) {
        game.countdownLabel.setText(0, "GO!");
        glColor4f(1.0f, 1.0f, 1.0f, goAlpha(game.goClock));
        game.countdownLabel.drawScaled(goScale, game.hudFontTexture);
    }
    worldState();

    // The key test is drawn into each player's view, which is why drawFrame skips the menu in this
    // state.
    if (game.pauseMenu.open && game.pauseMenu.state == KeyTest)
        game.drawKeyTest(player);
}

void drawFrame(Game& game)
{
    // The ghost is built only for a single player with a loaded record and a valid ghost slot. Its
    // steering is read from the record at player 0's current lap time.
    if (game.ghostEnabled && game.lapRecord && static_cast<size_t>(game.ghostCar) < game.ghostMeshes.size()
        && static_cast<size_t>(game.ghostCar) < game.ghostWheelTransforms.size())
        buildWheelMatrices(game.ghostMeshes[game.ghostCar], game.ghostWheelTransforms[game.ghostCar],
                           ghostSteeringAt(*game.lapRecord, game.standings[0].lapTime),
                           200.0f * game.ghostWheelRoll);
    for (int p = 0; p < game.players; ++p)
        if (game.carMeshes[p])
            buildWheelMatrices(*game.carMeshes[p], game.carWheelTransforms[p],
                               game.controllers[p].shownWheelAngle, game.wheelSpin[p]);

    // The results screen has no player views.
    if (game.raceState != Results && game.players > 0) {
        for (int p = 0; p < game.players; ++p)
            drawPlayerView(game, p);
        // With three players the fourth quarter of the screen has no view.
        if (game.players == 3) {
            // The empty fourth quarter shows the clear colour.
            game.setPlayerView(3);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }

    game.setFullScreenView();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The results background is drawn opaque, and the labels over it are blended.
    if (game.raceState == Results) {
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        game.drawResultsBackground();
        glEnable(GL_BLEND);
        for (const TextBlock& label : game.resultsLabels)
            label.drawColoured(game.hudFontTexture);
    }

    // The key test state skips the dim overlay so the player views stay visible.
    if (game.pauseMenu.open && game.pauseMenu.state != KeyTest) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        drawDimOverlay();
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        game.pauseMenu.draw();
    }

    // The lighting, blending and depth state the world drawing expects is restored for the next
    // frame.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (game.showFps && game.raceState != Results)
        game.fpsLabel.draw(game.hudFontTexture);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void updateEngineSounds(Game& game, float dt)
{
    if (game.raceState == Results)
        return;
    for (int p = 0; p < game.players && static_cast<size_t>(p) < game.carSounds.size(); ++p) {
        const RigidBody& body = game.carBodies[p];
        CarController& car = game.controllers[p];
        // The speed is scaled by 3.6 before engineMode chooses the mode together with the
        // controller's driving flag.
        const float speed = length(body.velocity) * 3.6f;
        const EngineSoundMode mode = engineMode(speed, car.driving != 0);
        game.carSounds[p].update(dt, mode, car.enginePitch(), body.velocity);
    }
}

}  // namespace

int Game::advance(float dt)
{
    // While paused every clock and timer is fed zero, so nothing advances but the frame is still
    // drawn.
    if (pauseMenu.open)
        dt = 0.0f;

    if (goShown && raceState == Racing) {
        goClock += dt;
        if (goClock > 1.0f)
            goShown = 0;
    }
    // Physics time builds up only while Racing, so the countdown runs no steps.
    if (raceState == Racing) {
        physicsTimer.add(dt);
        ghostClock += dt;
        for (float& notice : recordNoticeTimers)
            if (notice > 0.0f)
                notice -= dt;
    }
    effectsTimer.add(dt);

    int steps = 0;
    // An interval taken after the race left Racing is spent without a step.
    while (physicsTimer.step() && raceState == Racing) {
        simulationStep(*this);
        ++steps;
    }

    // Smoke runs at its own fixed rate in every race state.
    while (effectsTimer.step())
        for (int p = 0; p < players; ++p)
            smokeStep(p);

    // After the steps, every body and chase camera updates its drawn pose once per frame.
    for (int p = 0; p < players; ++p) {
        carBodies[p].integrate(false);
        chaseCameras[p].update(false);
    }
    for (PlacedObject& object : placedObjects)
        object.body->integrate(false);

    if (raceState == Countdown) {
        countdownClock += dt;
        const float distance = countdownDistance(countdownClock);
        const float yaw = countdownYaw(countdownClock, reversed != 0);
        for (int p = 0; p < players; ++p) {
            countdownCameras[p].distance = distance;
            countdownCameras[p].yaw = yaw;
        }
    }
    return steps;
}

void Game::enterRacingIfDue()
{
    // This is checked after drawing, so the frame in which the clock passes 6 is still drawn as
    // countdown.
    if (countdownClock >= racingStartsAt && raceState == Countdown)
        raceState = Racing;
}

void Game::frame(float dt)
{
    advance(dt);
    drawFrame(*this);
    enterRacingIfDue();
    // Engine sounds get zero time while paused; the car sounds are stopped when the menu opens.
    updateEngineSounds(*this, pauseMenu.open ? 0.0f : dt);
}

void Game::applyLapRules(int player)
{
    RaceStanding& standing = standings[player];
    const float step = physicsTimer.interval;
    const int side = startLineSide(carBodies[player], startLineOf(trackMesh.get()), reversed != 0);

    if (countCrossing(standing, side)) {
        const int lap = standing.lapsReached;
        TextBlock* labels = hudLabels[player];
        LapRecord& recording = recordings[player];

        // The first crossing from the grid reaches lap 1 and only starts timing. From lap 2 on, a
        // complete timed lap ends at each crossing.
        if (lap >= 2) {
            recording.seconds = standing.lapTime;
            // The run's record is replaced when none was loaded or when this lap beats it.
            if (lapRecord && (!recordAvailable || lapRecord->seconds > standing.lapTime)) {
                lapRecord->copyFrom(recording);
                // A record that cannot be written stays the run's record; the
                // save keeps the old file then.
                recording.save();
                recordNoticeTimers[player] = recordNoticeSeconds;
                soundBank.playLapRecord(masterVolume);
                // Ghost slot 1 was built from player 0's car and paint, and slot 0 from the loaded
                // record's.
                ghostCar = 1;
                recordAvailable = 1;
            }
        }

        // Each lap is recorded from its first step.
        recording.count = 0;
        stepCounters[player] = 0;

        labels[previousBestLabel].setText(0, formatRaceTime(standing.lapTime));
        // Lap 2 is the first complete lap and sets the best; later laps keep the minimum.
        if (lap <= 1)
            standing.bestLap = 0.0f;
        else if (lap == 2)
            standing.bestLap = standing.lapTime;
        else
            standing.bestLap = std::min(standing.bestLap, standing.lapTime);
        labels[previousBestLabel].setText(1, formatRaceTime(standing.bestLap));

        standing.lapTime = 0.0f;
        ghostClock = 0.0f;

        char counter[256];
        // The counter is capped at laps, so the finishing crossing (lap 4 of 3) shows "3/3".
        std::snprintf(counter, sizeof counter, "%d/%d", std::min(lap, laps), laps);
        labels[lapCounterLabel].setText(0, counter);
        // The caption shifts left for longer counters: "1/3" (length 3) puts it at 15.9, "10/10"
        // (length 5) at 13.3.
        labels[lapCaptionLabel].setPosition(lapCaptionX(std::strlen(counter)), 14.0f);

        // A player finishes on reaching lap laps + 1, the crossing that ends the last lap.
        if (lap > laps) {
            standing.finished = 1;
            ++finishedCount;
        }

        if (lap <= 1) {
            labels[positionLabel].setText(0, "");
        } else {
            // This counts every player at or beyond this lap, this one included. The first to
            // arrive gets 1, and with two players the second to arrive gets 2, which reads "2nd".
            int ahead = 0;
            for (int q = 0; q < players; ++q)
                if (standings[q].lapsReached >= lap)
                    ++ahead;
            labels[positionLabel].setText(0, positionText(ahead, players));
        }
    }

    // previousSide moves on only now, after the bookkeeping, as countCrossing expects.
    standing.previousSide = standing.side;
    // The step is added after a crossing too, so the new lap starts with one interval already
    // counted.
    standing.lapTime += step;
    standing.raceTime += step;
}

void Game::showResults()
{
    raceState = Results;
    for (int p = 0; p < players && static_cast<size_t>(p) < carSounds.size(); ++p)
        carSounds[p].stop();
    // Columns 2 to 4 are blanked before fillResults writes them.
    for (int column = 2; column < 5; ++column)
        resultsLabels[column].setText(0, "\n\n\n");

    // Only a sorted copy is made; standings keeps player order. The stable sort also keeps player
    // order among ties.
    const int count = std::clamp(players, 0, 4);
    RaceStanding sorted[4];
    std::copy(standings, standings + count, sorted);
    std::stable_sort(sorted, sorted + count, compareStandings);
    fillResults(sorted);
}
