#include "game/services/Services.h"

void NullVideoService::Play(const std::string&, std::function<void(bool)> callback) {
    // The callback runs before Play returns, so a caller must have its state ready before calling.
    if (callback) callback(true);
}

void NullInterstitialService::Show(const std::string&, std::function<void()> callback) {
    if (callback) callback();
}

// For example, a number 3 under "amount" becomes `"amount": 3`, and a text under "location"
// follows its key without quotes.
std::string NullAnalyticsService::Format(const AnalyticsParams& parameters) {
    std::string text;
    for (const auto& [key, value] : parameters) {
        text += '"';
        text += key;
        text += "\": ";
        if (auto* n = std::get_if<int64_t>(&value)) text += std::to_string(*n);
        else text += std::get<std::string>(value);
        text += '\n';
    }
    return text;
}

// The event name is ignored, and each call of the three overwrites the text kept from the one
// before.
void NullAnalyticsService::LogEvent(const std::string&, const AnalyticsParams& parameters) { mLast = Format(parameters); }
void NullAnalyticsService::LogTimedEvent(const std::string&, const AnalyticsParams& parameters) { mLast = Format(parameters); }
void NullAnalyticsService::EndTimedEvent(const std::string&, const AnalyticsParams& parameters) { mLast = Format(parameters); }

Services& Services::Instance() { return engine::Single<Services>::Get(); }

Services::Services()
    : mVideo(std::make_unique<NullVideoService>()),
      mInterstitial(std::make_unique<NullInterstitialService>()),
      mAnalytics(std::make_unique<NullAnalyticsService>()),
      mRating(std::make_unique<NullRatingService>()) {}

// As in the other setters, replacing a service destroys the old one, so references taken from the
// accessor earlier become invalid; listeners on the old OnVideoAvailabilityChanged aren't carried
// over.
void Services::SetVideo(std::unique_ptr<VideoService> s) { mVideo = s ? std::move(s) : std::make_unique<NullVideoService>(); }
void Services::SetInterstitial(std::unique_ptr<InterstitialService> s) {
    mInterstitial = s ? std::move(s) : std::make_unique<NullInterstitialService>();
}
void Services::SetAnalytics(std::unique_ptr<AnalyticsService> s) {
    mAnalytics = s ? std::move(s) : std::make_unique<NullAnalyticsService>();
}
void Services::SetRating(std::unique_ptr<RatingService> s) { mRating = s ? std::move(s) : std::make_unique<NullRatingService>(); }
