/*
 * Plays the part of an ad network on the main thread, with one Unit of state per format. A load
 * waits in `timed_` until Pump finds it due and FinishLoad marks the unit loaded; Show then hands
 * that ad to the display, whose callbacks are passed on as the format's events. A unit has to be
 * loaded before it can be shown, and showing uses the ad up.
 */
#include "platform/services/LocalAdMediationService.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"
#include "platform/services/IAdDisplay.h"

namespace sr {

const char* AdFormatName(AdFormat format) { return format == AdFormat::Interstitial ? "INTER" : "REWARDED"; }

LocalAdMediationService::LocalAdMediationService(MainThreadQueue& mainThread, const Time& time,
                                                 LocalAdNetworkSettings settings)
    : mainThread_(mainThread), time_(time), settings_(std::move(settings)) {}

void LocalAdMediationService::Initialize(Initialized onInitialized) {
    // The SDK reports ready once; a second start is ignored.
    if (initializeCalled_) return;
    // Set before anything is posted; the callback of a second call is dropped, not queued.
    initializeCalled_ = true;
    if (!sdkKeySet_)
        Log::Warning("Ad mediation: started without an SDK key; the local ad network serves anyway");
    mainThread_.Post(std::move(onInitialized));
}

void LocalAdMediationService::SetEvents(AdFormat format, AdUnitEvents events) { unit(format).events = std::move(events); }

AdInfo LocalAdMediationService::Info(AdFormat format, const std::string& unitId) const {
    AdInfo info;
    info.adUnitIdentifier = unitId;
    info.format = format;
    info.networkName = settings_.networkName;
    info.revenue = format == AdFormat::Interstitial ? settings_.interstitialRevenue : settings_.rewardedRevenue;
    return info;
}

void LocalAdMediationService::Load(AdFormat format, const std::string& unitId) {
    Unit& u = unit(format);
    // Counted ahead of the early returns, so requests that start no new load are included.
    ++u.loadRequests;
    // One ad a unit: a loaded or loading unit answers the request it already has.
    if (u.loading || u.showing) return;
    // An ad already held skips both the delay and the `fill` setting. The answer is still posted
    // so that `loaded` never runs inside Load, and the handler is looked up only when the post
    // runs.
    if (!u.loadedUnitId.empty()) {
        mainThread_.Post([this, format, info = Info(format, unitId)] {
            if (unit(format).events.loaded) unit(format).events.loaded(info);
        });
        return;
    }
    u.loading = true;
    After(settings_.loadSeconds, [this, format, unitId] { FinishLoad(format, unitId); });
}

void LocalAdMediationService::FinishLoad(AdFormat format, const std::string& unitId) {
    Unit& u = unit(format);
    // Cleared before the handlers run: a `loadFailed` handler may call Load again at once, and the
    // guard there would swallow the retry if this were still set.
    u.loading = false;
    if (!settings_.fill) {
        if (u.events.loadFailed) u.events.loadFailed(unitId, "no fill");
        return;
    }
    // Stored before `loaded` runs, so a handler that calls Show straight away finds the unit
    // ready.
    u.loadedUnitId = unitId;
    if (u.events.loaded) u.events.loaded(Info(format, unitId));
}

bool LocalAdMediationService::IsReady(AdFormat format, const std::string& unitId) const {
    const Unit& u = unit(format);
    return !u.showing && !u.loadedUnitId.empty() && u.loadedUnitId == unitId;
}

void LocalAdMediationService::Show(AdFormat format, const std::string& unitId) {
    const AdInfo info = Info(format, unitId);
    // Failures are posted too, so the caller gets `displayFailed` only after Show has returned.
    const auto fail = [this, format, info](std::string error) {
        mainThread_.Post([this, format, info, error = std::move(error)] {
            if (unit(format).events.displayFailed) unit(format).events.displayFailed(info, error);
        });
    };
    if (!IsReady(format, unitId)) {
        fail("no ad loaded");
        return;
    }
    if (display_ == nullptr) {
        fail("no screen to show ads on");
        return;
    }
    IAdDisplay::Request request;
    request.format = format;
    request.unitId = unitId;
    request.advertiser = settings_.networkName;
    request.seconds = format == AdFormat::Interstitial ? settings_.interstitialSeconds : settings_.rewardedSeconds;
    request.onRewardEarned = [this, format, info] {
        if (unit(format).events.rewardReceived) unit(format).events.rewardReceived(info);
    };
    request.onClicked = [this, format, info] {
        if (unit(format).events.clicked) unit(format).events.clicked(info);
    };
    request.onClosed = [this, format, info] {
        // Cleared before `hidden` runs, because Load ignores requests while the unit is showing
        // and a handler may ask for the next ad there.
        unit(format).showing = false;
        if (unit(format).events.hidden) unit(format).events.hidden(info);
    };
    Unit& u = unit(format);
    // Set before Present, so that a close reported during that call would not be overwritten
    // afterwards.
    u.showing = true;
    if (!display_->Present(std::move(request))) {
        // The loaded id is kept here, so the refused ad stays ready for a later Show.
        u.showing = false;
        fail("another ad is on screen");
        return;
    }
    // The ad is used up once it is on screen; the next one must be loaded.
    u.loadedUnitId.clear();
    mainThread_.Post([this, format, info] {
        if (unit(format).events.displayed) unit(format).events.displayed(info);
        if (unit(format).events.revenuePaid) unit(format).events.revenuePaid(info);
    });
}

void LocalAdMediationService::After(float seconds, std::function<void()> work) {
    // Negative waits count as zero; 0.5 seconds becomes 500000 microseconds, measured on the
    // unscaled clock.
    const auto delay = static_cast<std::int64_t>(std::max(0.0f, seconds) * 1e6f);
    timed_.push_back({time_.unscaledTimeMicros() + delay, std::move(work)});
    if (!pumpPosted_) {
        pumpPosted_ = true;
        mainThread_.Post([this] { Pump(); });
    }
}

void LocalAdMediationService::Pump() {
    // Cleared first so that work calling After can post the next pump itself; the check at the end
    // then avoids posting a second one.
    pumpPosted_ = false;
    const std::int64_t now = time_.unscaledTimeMicros();
    // Due work is moved out before it runs, since it may call After, which appends to `timed_` and
    // would invalidate the iterator. With entries due at 500000 and 900000 and the clock at
    // 600000, the first runs and the second stays.
    std::vector<std::function<void()>> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        if (it->dueMicros <= now) {
            due.push_back(std::move(it->work));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& work : due) work();
    // Waiting work is looked at again on the next main-thread turn (the next frame).
    if (!timed_.empty() && !pumpPosted_) {
        pumpPosted_ = true;
        mainThread_.Post([this] { Pump(); });
    }
}

}  // namespace sr
