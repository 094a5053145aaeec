#include "PanelTestSupport.h"
#include "editor/PanelImageStore.h"
#include "editor/UiResources.h"

#include <thread>

using namespace solvark::testing;
using namespace solvark::ui;

namespace
{
bool waitUntilIdle (PanelImageStore& store)
{
    return runMessageLoopUntil ([&] { return store.isIdle(); }, 20000);
}

TEST (PanelImageStore, ListsEveryPanelImageOfADensityWithTheBackgroundFirst)
{
    const auto files = panelImageFiles ("2x");
    EXPECT_EQ (files.size(), 23);
    EXPECT_EQ (files[0], "bg_2x.jpg");
    for (const auto* name : {"amount_2x.jpg", "vu_2x.jpg", "power_2x.jpg", "mix_shadow_2x.png", "needle_2x.png"})
        EXPECT_TRUE (files.contains (name)) << name;
    for (const auto& file : files)
        EXPECT_NE (findUiResource (file).data, nullptr) << file;
}

TEST (PanelImageStore, ThreadsAskingAtOnceShareOneDecodedImage)
{
    auto store = PanelImageStore::shared();
    const auto before = uiResourceSearchCount();
    std::vector<juce::Image> seen (4);
    std::vector<std::thread> threads;
    for (auto& image : seen)
        threads.emplace_back ([&] { image = store->get ("amount_1x.jpg"); });
    for (auto& thread : threads)
        thread.join();

    ASSERT_TRUE (seen[0].isValid());
    for (const auto& image : seen)
        EXPECT_EQ (image, seen[0]) << "the same pixels, not copies";
    EXPECT_EQ (uiResourceSearchCount() - before, 1);
    EXPECT_EQ (PanelImageStore::shared(), store) << "one store while someone holds it";
}

TEST (PanelImageStore, ACreatedProcessorHasItsEditorsImagesDecodedBeforeThePanelPaints)
{
    SolvarkProcessor processor;
    ASSERT_TRUE (waitUntilIdle (*PanelImageStore::shared()));

    // The job did the decoding: the panel's first paint looks nothing up.
    const auto before = uiResourceSearchCount();
    SolvarkPanel panel (processor, {});
    const auto image = paintPanel (panel);
    EXPECT_EQ (uiResourceSearchCount(), before);
    EXPECT_NE (image.getPixelAt (10, 10), juce::Colours::black);
}

TEST (PanelImageStore, APanelOpenedWhileTheJobRunsStillPaintsEverything)
{
    // The job and the panel may reach an image at the same moment: the panel waits for it or
    // decodes it, never paints without it.
    for (int round = 0; round < 3; ++round)
    {
        SolvarkProcessor processor;
        SolvarkPanel panel (processor, {});
        const auto image = paintPanel (panel);
        ASSERT_TRUE (waitUntilIdle (*PanelImageStore::shared()));
        SolvarkPanel later (processor, {});
        const auto reference = paintPanel (later);
        EXPECT_EQ (differingPixels (image, reference, image.getBounds()), 0) << round;
    }
}

TEST (PanelImageStore, AStoreGoneWithItsJobUnfinishedStopsCleanly)
{
    for (int round = 0; round < 3; ++round)
    {
        auto store = std::make_shared<PanelImageStore>();
        store->prepare ("3x");
        store.reset(); // joins the job after the image it is on
    }
    SUCCEED();
}
} // namespace
