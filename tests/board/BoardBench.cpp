// Speed of the play rules on realistic hands: validating a follow against a 39-card hand, checking
// a lead, finding the trick winner and choosing an automatic play. Each checks its answers: the
// automatic follow and the three-card lead are valid, a winner is a seat, a choice has the lead's
// count of cards.
#include <algorithm>
#include <random>
#include <vector>

#include "QuonBenchmark.h"
#include "board/CardRules.h"

namespace {

const int kTrump = 2;
const int kLevel = 7;

// A seeded deal: four 39-card hands from three decks.
struct Deal
{
    std::vector<int> hands[kSeatCount];
};

Deal MakeDeal(unsigned nSeed)
{
    std::vector<int> deck;
    for (int i = 0; i < 3 * kCardsPerDeck; i++)
        deck.push_back(i);
    std::mt19937 rng(nSeed);
    std::shuffle(deck.begin(), deck.end(), rng);
    Deal deal;
    for (int s = 0; s < kSeatCount; s++)
        deal.hands[s].assign(deck.begin() + 39 * s, deck.begin() + 39 * (s + 1));
    return deal;
}

// A follow that the hand could make for the lead (its automatic choice), and the lead itself.
struct FollowSample
{
    std::vector<int> hand;
    std::vector<int> lead;
    std::vector<int> play;
};

std::vector<FollowSample> MakeFollowSamples(int nLeadCount)
{
    std::vector<FollowSample> samples;
    for (unsigned nSeed = 1; nSeed <= 64; nSeed++) {
        Deal deal = MakeDeal(nSeed);
        FollowSample sample;
        sample.hand = deal.hands[1];
        int nFace = deal.hands[0][0] % kCardsPerDeck;
        for (int i = 0; i < nLeadCount; i++)
            sample.lead.push_back(nFace + i * kCardsPerDeck);
        int anOut[kTrickSlots];
        int n = ChooseAutoPlay(sample.hand.data(), 39, sample.lead.data(), nLeadCount, kTrump, kLevel, anOut);
        sample.play.assign(anOut, anOut + n);
        samples.push_back(sample);
    }
    return samples;
}

void BM_ValidateFollow39(benchmark::State& state)
{
    std::vector<FollowSample> samples = MakeFollowSamples(static_cast<int>(state.range(0)));
    size_t i = 0;
    bool bValid = true;
    for (auto _ : state) {
        const FollowSample& s = samples[i++ % samples.size()];
        FollowCheck check = CheckLaterTakeOut(s.play.data(), (int)s.play.size(), s.lead.data(), (int)s.lead.size(),
                                              s.hand.data(), 39, kTrump, kLevel, true);
        benchmark::DoNotOptimize(check);
        bValid = bValid && check.nReason == kTakeOutValid;
    }
    quontest::RequireDone(bValid, "BM_ValidateFollow39", "an automatic follow was refused");
}
BENCHMARK(BM_ValidateFollow39)->Arg(1)->Arg(2)->Arg(3);

void BM_ValidateLead(benchmark::State& state)
{
    const int anLead[] = {13, 67, 121};
    bool bValid = true;
    for (auto _ : state) {
        LeadCheck check = CheckFirstTakeOut(anLead, 3, false);
        benchmark::DoNotOptimize(check);
        bValid = bValid && check.nReason == kTakeOutValid;
    }
    quontest::RequireDone(bValid, "BM_ValidateLead", "three cards of one face were refused as a lead");
}
BENCHMARK(BM_ValidateLead);

void BM_TrickWinner(benchmark::State& state)
{
    std::vector<Deal> deals;
    for (unsigned nSeed = 1; nSeed <= 64; nSeed++)
        deals.push_back(MakeDeal(nSeed));
    int nCount = static_cast<int>(state.range(0));
    size_t i = 0;
    bool bSeat = true;
    for (auto _ : state) {
        const Deal& d = deals[i++ % deals.size()];
        const int* apPlays[kSeatCount] = {d.hands[0].data(), d.hands[1].data(), d.hands[2].data(), d.hands[3].data()};
        int nWinner = FindTrickWinner(apPlays, static_cast<int>(i % 4), nCount, kTrump, kLevel);
        benchmark::DoNotOptimize(nWinner);
        bSeat = bSeat && nWinner >= 0 && nWinner < kSeatCount;
    }
    quontest::RequireDone(bSeat, "BM_TrickWinner", "a trick's winner was no seat");
}
BENCHMARK(BM_TrickWinner)->Arg(1)->Arg(3);

void BM_AutoChoice39(benchmark::State& state)
{
    std::vector<FollowSample> samples = MakeFollowSamples(static_cast<int>(state.range(0)));
    size_t i = 0;
    int anOut[kTrickSlots];
    bool bChosen = true;
    for (auto _ : state) {
        const FollowSample& s = samples[i++ % samples.size()];
        int n = ChooseAutoPlay(s.hand.data(), 39, s.lead.data(), (int)s.lead.size(), kTrump, kLevel, anOut);
        benchmark::DoNotOptimize(n);
        bChosen = bChosen && n == (int)s.lead.size();
    }
    quontest::RequireDone(bChosen, "BM_AutoChoice39", "a choice did not have the lead's count of cards");
}
BENCHMARK(BM_AutoChoice39)->Arg(1)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
