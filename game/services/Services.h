// A service locator with four service interfaces, each filled with a null implementation when
// the locator is made: videos always available and rewarded at once, interstitials continue at
// once, analytics formatted and dropped, the rating prompt does nothing. Kept for tools and for
// code that wants a replaceable seam; the game's screens call VeskManager directly.
// Per run (Services::Instance()).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/services/AnalyticsParams.h"

class VideoService {
public:
    virtual ~VideoService() = default;
    // Raised with the new availability when it changes.
    engine::Event<bool> OnVideoAvailabilityChanged;
    virtual bool IsVideoAvailable() = 0;
    // Plays a video; `callback(rewarded)` once at its end.
    virtual void Play(const std::string& location, std::function<void(bool)> callback) = 0;
};

class InterstitialService {
public:
    virtual ~InterstitialService() = default;
    // Shows an interstitial; `callback` once when the game may go on.
    virtual void Show(const std::string& location, std::function<void()> callback) = 0;
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(const std::string& eventName, const AnalyticsParams& parameters) = 0;
    virtual void LogTimedEvent(const std::string& eventName, const AnalyticsParams& parameters) = 0;
    virtual void EndTimedEvent(const std::string& eventName, const AnalyticsParams& parameters) = 0;
};

class RatingService {
public:
    virtual ~RatingService() = default;
    virtual void ShowRatingPopup() = 0;
};

class NullVideoService final : public VideoService {
public:
    bool IsVideoAvailable() override { return true; }
    void Play(const std::string& location, std::function<void(bool)> callback) override;
};

class NullInterstitialService final : public InterstitialService {
public:
    void Show(const std::string& location, std::function<void()> callback) override;
};

class NullAnalyticsService final : public AnalyticsService {
public:
    void LogEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
    void LogTimedEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
    void EndTimedEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
    // Each parameter as `"key": value` and a line break (texts as they are, numbers in decimal).
    static std::string Format(const AnalyticsParams& parameters);
    // The text of the last call (dropped otherwise; kept for tests).
    const std::string& lastText() const { return mLast; }

private:
    std::string mLast;
};

class NullRatingService final : public RatingService {
public:
    void ShowRatingPopup() override {}
};

class Services {
public:
    // The locator of this run.
    static Services& Instance();

    VideoService& video() { return *mVideo; }
    InterstitialService& interstitial() { return *mInterstitial; }
    AnalyticsService& analytics() { return *mAnalytics; }
    RatingService& rating() { return *mRating; }

    // Put another implementation in place (nullptr: back to the null one).
    void SetVideo(std::unique_ptr<VideoService> s);
    void SetInterstitial(std::unique_ptr<InterstitialService> s);
    void SetAnalytics(std::unique_ptr<AnalyticsService> s);
    void SetRating(std::unique_ptr<RatingService> s);

private:
    template <class T>
    friend class engine::Single;
    Services();

    std::unique_ptr<VideoService> mVideo;
    std::unique_ptr<InterstitialService> mInterstitial;
    std::unique_ptr<AnalyticsService> mAnalytics;
    std::unique_ptr<RatingService> mRating;
};
