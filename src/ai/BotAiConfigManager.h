#pragma once

namespace sr {

struct BotAiConfig;

/// Tuning of the highway battle: the damage the trailing car takes by gap, and
/// how the bot is held back while it leads. A long-lived data asset; the
/// "botaiconfig" record replaces the values.
class BotAiConfigManager {
public:
    float DistanceMult = 1.5f;              ///< damage per second per unit of the gap term
    float MinDistanceBase = 10.0f;          ///< lower clamp of the gap term
    float MaxDistance = 250.0f;             ///< upper clamp of the gap term
    float DistanceToOpponentPower = 0.85f;  ///< exponent applied to the gap in metres
    float MinDistanceToLead = 5.0f;         ///< m of bot lead at which the steering drag starts
    float MaxDistanceToLead = 25.0f;        ///< m of bot lead at which the steering drag is full
    float BrakingMultMin = 0.5f;     ///< bot brake gain while the player leads or the bot's lead is small
    float BrakingMultMax = 1.5f;     ///< bot brake gain while the bot leads by more than MinDistanceToLead
    float SteeringDragMult = 50.0f;  ///< full-lead drag per degree of steering angle, m/s² per degree
    float SteeringDragMax = 1.5f;    ///< cap of the steering drag, m/s²
    /// hp per kg of the bot's car up to which the cap holds as it stands (the starter cars and
    /// their rivals stay below it); 0 or less: every car gets the cap as it stands.
    float SteeringDragReferencePowerToWeight = 0.25f;
    /// Above the reference the cap grows with the bot's power-to-weight to this power...
    float SteeringDragPowerExponent = 2.0f;
    /// ... up to this many times SteeringDragMax (a drag beyond about half a g would show as
    /// a bot that stalls whenever it steers).
    float SteeringDragScaleLimit = 3.0f;

    /// Hit points per second the trailing car loses at a gap of `distance` m
    /// along the road: DistanceMult · clamp(distance^power, MinDistanceBase, MaxDistance).
    /// With the defaults 15 up to about 15 m, about 41.7 at 50 m, about 75.2 at 100 m, at most 375.
    float DamagePerSecond(float distance) const;

    /// The cap of the steering drag for a bot of `powerToWeight` hp per kg: SteeringDragMax,
    /// times (powerToWeight / reference)^exponent when that ratio is above 1, at most times
    /// SteeringDragScaleLimit. A quick car
    /// pulls away from the player faster, so the drag that holds back a leading bot keeps
    /// the same hold on it as on a starter car (0 when the car is not known: as it stands).
    float SteeringDragMaxFor(float powerToWeight) const;

    /// Takes the "botaiconfig" record (integers in tenths, percent or unscaled).
    void InitializeFromConfig(const BotAiConfig& config);
};

}  // namespace sr
