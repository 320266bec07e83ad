#include "DocumentPreview.h"
#include "ImageView.h"
#include "JpegDecoder.h"

#include "PeakMemory.h"
#include "PictureSamples.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Every benchmark takes the photograph's grain as its argument: 12 for a detailed photograph
// (about 2.4 bits per pixel), 2 for a smooth one such as a scanned page (about 0.5).

namespace {

const QSize PhotographSize(6000, 4000);

const QByteArray& photograph(int AGrain) {
    static std::map<int, QByteArray> jpegs;
    auto [entry, isNew] = jpegs.try_emplace(AGrain);
    if (isNew)
        entry->second =
            PictureSamples::jpegOf(PictureSamples::photographLike(PhotographSize, AGrain), 90);
    return entry->second;
}

// Reports the decoded picture, then measures the peak memory of one more run of AOnce,
// made with no decoded picture held, so that the figure is what one preview costs.
void reportPicture(benchmark::State& AState, QImage APicture, const std::function<void()>& AOnce) {
    AState.counters["width"] = APicture.width();
    AState.counters["height"] = APicture.height();
    AState.counters["picture_MB"] = double(APicture.sizeInBytes()) / (1024.0 * 1024.0);
    AState.counters["jpeg_MB"] =
        double(photograph(int(AState.range(0))).size()) / (1024.0 * 1024.0);
    APicture = QImage();
    if (const auto peak = peakMegabytesOf(AOnce))
        AState.counters["peak_MB"] = *peak;
}

void previewInto(benchmark::State& AState, QSize AControl) {
    const QByteArray& jpeg = photograph(int(AState.range(0)));
    ImageView view;
    view.resize(AControl);
    for (auto _ : AState)
        benchmark::DoNotOptimize(ShowDocumentoPreview(jpeg, &view));
    const QImage shown = view.image();
    view.clear();
    reportPicture(AState, shown, [&] { ShowDocumentoPreview(jpeg, &view); });
}

void BM_PreviewIntoPhotoFrame(benchmark::State& AState) {
    previewInto(AState, QSize(110, 128));
}

void BM_PreviewIntoViewer(benchmark::State& AState) {
    previewInto(AState, QSize(900, 700));
}

// The baseline: the same photograph decoded at its own size into a new picture, as a
// decoder without reduced sizes must before scaling it down for the control.
void BM_FullSizeDecode(benchmark::State& AState) {
    const QByteArray& jpeg = photograph(int(AState.range(0)));
    QImage picture;
    for (auto _ : AState) {
        picture = decodeJpeg(jpeg, PhotographSize);
        benchmark::DoNotOptimize(picture.constBits());
    }
    reportPicture(AState, std::exchange(picture, QImage()),
                  [&] { benchmark::DoNotOptimize(decodeJpeg(jpeg, PhotographSize).constBits()); });
}

// What showing the full-size picture in the photo frame would cost end to end: the decode
// above plus the smooth scaling that the reduced decode makes almost free.
void BM_FullSizeDecodeThenFitPhotoFrame(benchmark::State& AState) {
    const QByteArray& jpeg = photograph(int(AState.range(0)));
    const QSize shown = PhotographSize.scaled(110, 128, Qt::KeepAspectRatio);
    for (auto _ : AState) {
        const QImage fitted = decodeJpeg(jpeg, PhotographSize)
                                  .scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(fitted.constBits());
    }
}

// The decoder's own work at full size, into a buffer allocated once: what remains of the
// baseline without the cost of a fresh 92 MB picture.
void BM_FullSizeDecodeReusedBuffer(benchmark::State& AState) {
    const QByteArray& jpeg = photograph(int(AState.range(0)));
    const int width = PhotographSize.width(), height = PhotographSize.height();
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    tjhandle handle = tjInitDecompress();
    for (auto _ : AState) {
        tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), pixels.data(), width, width * 4,
                      height, TJPF_BGRX, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}

BENCHMARK(BM_PreviewIntoPhotoFrame)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewIntoViewer)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSizeDecode)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSizeDecodeThenFitPhotoFrame)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSizeDecodeReusedBuffer)->Arg(12)->Arg(2)->Unit(benchmark::kMillisecond);

// The console report, and beside it each benchmark's times and memory by grain, for the
// verdict on the targets at the end of the run.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    TargetReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& AReports) override {
        benchmark::ConsoleReporter::ReportRuns(AReports);
        for (const Run& run : AReports) {
            // Single runs, or the medians of repetitions when only the aggregates are reported.
            const bool isMedian =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !isMedian))
                continue;
            Figures& figures = FFigures[{run.run_name.function_name, run.run_name.args}];
            if (isMedian)
                figures = Figures();
            figures.milliseconds.push_back(run.GetAdjustedRealTime());
            figures.cpuMilliseconds.push_back(run.GetAdjustedCPUTime());
            if (const auto peak = run.counters.find("peak_MB"); peak != run.counters.end())
                figures.peakMegabytes.push_back(peak->second.value);
            if (const auto picture = run.counters.find("picture_MB"); picture != run.counters.end())
                figures.pictureMegabytes = picture->second.value;
        }
    }

    // The photo frame against the full-size decode, for each photograph: at least 2 × faster,
    // and a peak memory of at most twice the scaled picture. The verdict goes by elapsed time;
    // the processor time is shown beside it, as it holds better on a busy machine.
    // Returns whether all were met.
    bool printVerdict() const {
        bool met = true;
        std::printf("\nPhoto frame 110 x 128 against a full-size decode (targets: at least 2 x "
                    "faster, peak memory at most 2 x the scaled picture)\n");
        for (const std::string grain : {"12", "2"}) {
            const Figures* frame = find("BM_PreviewIntoPhotoFrame", grain);
            const Figures* full = find("BM_FullSizeDecode", grain);
            if (!frame || !full || frame->milliseconds.empty() || full->milliseconds.empty())
                continue;
            const double speedup = median(full->milliseconds) / median(frame->milliseconds);
            const double cpuSpeedup =
                median(full->cpuMilliseconds) / median(frame->cpuMilliseconds);
            const bool hasPeak = !frame->peakMegabytes.empty() && frame->pictureMegabytes > 0;
            const double peak = hasPeak ? median(frame->peakMegabytes) : 0;
            const double peakRatio = hasPeak ? peak / frame->pictureMegabytes : 0;
            const bool ok = speedup >= 2.0 && hasPeak && peakRatio <= 2.0;
            met = met && ok;
            std::printf("  grain %-2s  %.1f ms against %.1f ms: %.2f x faster (processor time "
                        "%.1f ms against %.1f ms: %.2f x); peak %.2f MB for a %.2f MB picture: "
                        "%.2f x  %s\n",
                        grain.c_str(), median(frame->milliseconds), median(full->milliseconds),
                        speedup, median(frame->cpuMilliseconds), median(full->cpuMilliseconds),
                        cpuSpeedup, peak, frame->pictureMegabytes, peakRatio,
                        ok ? "met" : "NOT MET");
        }
        return met;
    }

private:
    struct Figures {
        std::vector<double> milliseconds;
        std::vector<double> cpuMilliseconds;
        std::vector<double> peakMegabytes;
        double pictureMegabytes = 0;
    };

    const Figures* find(const std::string& AFunction, const std::string& AArgs) const {
        const auto entry = FFigures.find({AFunction, AArgs});
        return entry == FFigures.end() ? nullptr : &entry->second;
    }

    static double median(std::vector<double> AValues) {
        std::sort(AValues.begin(), AValues.end());
        const std::size_t middle = AValues.size() / 2;
        return AValues.size() % 2 ? AValues[middle] : (AValues[middle - 1] + AValues[middle]) / 2;
    }

    std::map<std::pair<std::string, std::string>, Figures> FFigures;
};

} // namespace

int main(int argc, char** argv) {
    // Every large block straight from the system and back to it when freed, so that the peak
    // resident size counts each run's pictures and buffers instead of reusing memory an
    // earlier run left resident.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    photograph(12);
    photograph(2);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = reporter.printVerdict();
    benchmark::Shutdown();
    return met ? 0 : 1;
}
