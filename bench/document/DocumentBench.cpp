// Loading, walking and saving a large protocol, each compared with pugixml
// alone on the same file, and the memory a loaded document takes.
//
//   tavilo_document_bench            runs the timings and prints the ratios
//   tavilo_document_bench --memory F loads F and prints its peak memory use
//   tavilo_document_bench --generate F writes the large protocol to F

#include "common/RatioReporter.h"
#include "document/DocumentCheck.h"
#include "document/ProtocolDocument.h"
#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>

using namespace tavilo::document;

namespace {

// The benchmarks take no arguments, so main passes them the input and output paths through these
// two globals, which must be set before any of them runs.
QString g_file;
QString g_out;

// About 50 trial types of 100 functions with their 16 code sections filled,
// and 200 subjects with 10 sessions of 100 trials: the size of a long study.
void generateLargeProtocol(const QString &path)
{
    // Starts from the prototype and fills it through the typed wrappers. These are handles on the
    // nodes, so setting a value on a local variable changes the document itself. The result goes
    // to the given path, and the prototype file is only read.
    ProtocolDocument protocol;
    QFile prototype(QStringLiteral(TAVILO_RESOURCE_DIR "/Prototype.tvl"));
    prototype.open(QIODevice::ReadOnly);
    protocol.loadFromBytes(prototype.readAll());
    TXMLROOTType root = protocol.root();
    for (int c = 1; c <= 16; ++c) {
        TXMLEANType channel = root.EAN().Add();
        channel.setNOM(QStringLiteral("EAN%1").arg(c));
        channel.setFE(1000.0 / 3.0);
        channel.setGAIN(1);
        channel.setNUMERO(c);
        channel.setUNITE(QStringLiteral("Volt"));
        channel.setAMIN(-10);
        channel.setAMAX(10);
        channel.setUMIN(-10);
        channel.setUMAX(10);
        channel.setTAILLETAMPON(1000);
    }
    for (int t = 1; t <= 50; ++t) {
        TXMLSTType trialType = root.ST().Add();
        trialType.setNOM(QStringLiteral("ST%1").arg(t));
        trialType.setFULLSCREEN(0);
        trialType.setSTATUSBAR(1);
        // Four blocks of 25 functions make the 100 functions of a trial type, 5,000 over the 50
        // types.
        for (int b = 0; b < 4; ++b) {
            TXMLBLOCType block = trialType.BLOC().Add();
            block.setNOM(QStringLiteral("BLOC - NORMAL"));
            block.setGENRE(QStringLiteral("NORMAL"));
            // Written straight to the DOM as empty attributes, so the block carries them in the
            // file even though they hold no text.
            for (const char *name : {"PARAM1", "PARAM2", "PARAM3", "ADBASICCODE1", "ADBASICCODE2",
                                     "DELPHICODE1", "DELPHICODE2"})
                block.dom().append_attribute(name).set_value("");
            for (int f = 0; f < 25; ++f) {
                TXMLFONCTIONType function = block.FONCTION().Add();
                function.setGENRE(QStringLiteral("T"));
                function.setTITRE(QStringLiteral("Filtre %1").arg(f));
                function.setFICHIER(QStringLiteral("GainOffset"));
                function.setDUREE(0);
                function.ENTREE().Add().setNOM(QStringLiteral("EAN1"));
                function.SORTIE().Add().setNOM(QStringLiteral("EAN2"));
                function.PARAM().Add().setNOM(QStringLiteral("1,5"));
                // Must precede the loop below, which fills the ADbasic and Pascal variants this
                // call makes sure are there.
                function.ensureCodeVariants();
                for (TXMLCodeVariantType variant : {TXMLCodeVariantType(function.ADBASIC()),
                                                    TXMLCodeVariantType(function.PASCAL())}) {
                    // The two variants together hold 16 sections of 4 lines, 64 lines per
                    // function, which comes to 320,000 lines of code for the whole protocol.
                    for (int s = 0; s < CodeSectionCount; ++s) {
                        for (int l = 0; l < 4; ++l) {
                            variant.appendLine(CodeSection(s),
                                               QStringLiteral("   EAN2 = EAN1 * 1,5 + %1 'ligne %2").arg(f).arg(l));
                        }
                    }
                }
            }
            block.setDUMMYNODEBLOC(QString());
        }
        trialType.setDUMMYNODEST(QString());
    }
    // 200 subjects with 10 sessions of 100 trials give 200,000 trial elements, small ones in
    // contrast to the long code sections above.
    for (int s = 1; s <= 200; ++s) {
        TXMLSUJETType subject = root.SUJET().Add();
        subject.setNOM(QStringLiteral("SUJET%1").arg(s));
        subject.setPARAMSFILEPATH(QStringLiteral("/home/lab/MANIPS2/SUJET%1.prm").arg(s));
        for (int n = 1; n <= 10; ++n) {
            TXMLSESSIONType session = subject.SESSION().Add();
            session.setNOM(QStringLiteral("SESSION%1").arg(n));
            for (int e = 0; e < 100; ++e) {
                TXMLESSAIType trial = session.ESSAI().Add();
                // Cycles through the names ST1 to ST50 created above: trial 49 gets ST50 and trial
                // 50 starts again at ST1, so a session uses each type twice and names none that
                // does not exist.
                trial.setNOMST(QStringLiteral("ST%1").arg(e % 50 + 1));
                trial.setMODEDEM(QStringLiteral("Automatique"));
                trial.setETAT(QStringLiteral("NON EFFECTUE"));
            }
        }
    }
    protocol.saveAs(path);
}

void RawPugixmlParse(benchmark::State &state)
{
    for (auto _ : state) {
        pugi::xml_document dom;
        // Parses with the options ProtocolDocument itself uses. With others the two would build
        // different trees and the ratio would mean little.
        const auto result = dom.load_file(g_file.toLocal8Bit().constData(), ProtocolDocument::parseOptions());
        benchmark::DoNotOptimize(result.status);
    }
}

void Load(benchmark::State &state)
{
    for (auto _ : state) {
        // The document is built and destroyed within the iteration, as is the bare DOM in the
        // reference, so freeing the tree counts on both sides.
        ProtocolDocument protocol;
        protocol.load(g_file);
        benchmark::DoNotOptimize(protocol.isOpen());
    }
}

void LoadAndWalk(benchmark::State &state)
{
    for (auto _ : state) {
        ProtocolDocument protocol;
        protocol.load(g_file);
        const CheckReport report = checkDocument(protocol.root());
        // Errors in the generated file would make the walk unrepresentative, so the timing is
        // marked as failed.
        if (!report.errors.isEmpty())
            state.SkipWithError("the generated protocol has errors");
        benchmark::DoNotOptimize(report.counts.SUJET);
    }
}

// What any walk over this DOM costs at least: every node visited, every
// attribute's name and value touched, with pugixml alone.
void RawPugixmlWalk(benchmark::State &state)
{
    // Parsed once before the timed loop; the iterations measure the walk alone.
    pugi::xml_document dom;
    dom.load_file(g_file.toLocal8Bit().constData(), ProtocolDocument::parseOptions());
    for (auto _ : state) {
        size_t touched = 0;
        // Visits the tree in document order without recursion or a stack, using the parent links.
        // For a root holding b and c the order is root, b, c; climbing from c then passes the
        // document node and ends on a null node, which stops the loop.
        for (pugi::xml_node node = dom.first_child(); node;) {
            // strlen reads the whole value, while of the name only the first character is read.
            // The sum gives the compiler a result it cannot drop.
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                touched += std::strlen(a.value()) + size_t(a.name()[0]);
            if (node.first_child()) {
                node = node.first_child();
                continue;
            }
            // Climbs until some ancestor has a next sibling. Past the top the node becomes null,
            // hence the test that follows.
            while (node && !node.next_sibling())
                node = node.parent();
            if (node)
                node = node.next_sibling();
        }
        benchmark::DoNotOptimize(touched);
    }
}

void Walk(benchmark::State &state)
{
    // Loaded outside the loop, as in the bare walk, so the two walks compare without any parsing.
    ProtocolDocument protocol;
    protocol.load(g_file);
    for (auto _ : state) {
        const CheckReport report = checkDocument(protocol.root());
        benchmark::DoNotOptimize(report.counts.SUJET);
    }
}

void RawPugixmlSave(benchmark::State &state)
{
    // The tree is loaded before timing, and both save benchmarks overwrite the same output file,
    // so they write under like conditions.
    pugi::xml_document dom;
    dom.load_file(g_file.toLocal8Bit().constData(), ProtocolDocument::parseOptions());
    for (auto _ : state)
        dom.save_file(g_out.toLocal8Bit().constData(), "  ", pugi::format_indent | pugi::format_no_declaration);
}

void Save(benchmark::State &state)
{
    ProtocolDocument protocol;
    protocol.load(g_file);
    for (auto _ : state)
        protocol.saveAs(g_out);
}

// The macro registers a benchmark under its function's name, and main looks the times up by that
// name. Renaming a function means changing the string there as well.
BENCHMARK(RawPugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPugixmlWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);

// Returns one field of the Linux process status in kilobytes, or -1 when the file or the field is
// missing. The name is passed with its colon: from "VmRSS:   20480 kB" the name is cut off, the
// blanks trimmed and the first word, 20480, converted.
long statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// Runs in the child process. It prints one bare number, because the parent converts the whole
// output to a double.
int measureMemory(const QString &file)
{
    // Taken before the document exists, so that the program and its libraries are not charged to
    // it.
    const long before = statusKilobytes("VmRSS:");
    ProtocolDocument protocol;
    protocol.load(file);
    const CheckReport report = checkDocument(protocol.root());
    // VmHWM is the highest resident size so far, so memory that loading or checking used and gave
    // back is included.
    const long peak = statusKilobytes("VmHWM:");
    // The fields are in kilobytes: from 20,000 before to a peak of 120,000 gives 102,400,000
    // bytes. The term multiplied by zero adds nothing and merely keeps the report in use.
    std::printf("%ld\n", (peak - before) * 1024 + 0 * report.counts.ST);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // The two special modes return before the allocator settings and the benchmarks. The memory
    // child is therefore measured with the default allocator behaviour.
    if (argc == 3 && std::strcmp(argv[1], "--memory") == 0)
        return measureMemory(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        generateLargeProtocol(QString::fromLocal8Bit(argv[2]));
        return 0;
    }

#ifdef __GLIBC__
    // Keep freed heap memory in the process: otherwise whichever run happens
    // to free the top of the heap hands it back to the system and the next
    // run pays the page faults again, which blurs every comparison.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // Blocks under 32 MiB then come from the heap. Otherwise large ones could get mappings of
    // their own, handed back to the system on free whatever the trim threshold says.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif

    // Holds both files and removes them at the end of main, after the child process has read its
    // input.
    QTemporaryDir dir;
    g_file = dir.filePath(QStringLiteral("large.tvl"));
    g_out = dir.filePath(QStringLiteral("saved.tvl"));
    std::printf("Generating the large protocol...\n");
    generateLargeProtocol(g_file);
    const double size = double(QFileInfo(g_file).size());
    std::printf("File: %.1f MB\n", size / 1e6);

    // One untimed round of every workload first, so that the allocator has
    // settled on the large blocks of this file before anything is compared.
    {
        // The inner scope frees both trees before the first benchmark, leaving their memory to the
        // allocator for reuse.
        pugi::xml_document dom;
        dom.load_file(g_file.toLocal8Bit().constData(), ProtocolDocument::parseOptions());
        ProtocolDocument protocol;
        protocol.load(g_file);
        checkDocument(protocol.root());
        protocol.saveAs(g_out);
    }

    benchmark::Initialize(&argc, argv);
    tavilo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // Peak memory is measured in a fresh process, so nothing of the runs above counts.
    QProcess child;
    // Starts this same program in its memory mode, which returns early and so does not start a
    // child of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), g_file});
    // The -1 turns off the default time limit, as loading a file of this size may take long.
    child.waitForFinished(-1);
    const double peakBytes = child.readAllStandardOutput().trimmed().toDouble();

    // The bare pugixml times are the divisors: a load of 300 ms against a parse of 200 ms prints
    // 1.50.
    const double parse = reporter.seconds("RawPugixmlParse");
    const double rawSave = reporter.seconds("RawPugixmlSave");
    std::printf("\nRatios (target in brackets)\n");
    std::printf("  load / raw parse            %.2f\n", reporter.seconds("Load") / parse);
    std::printf("  load + full walk / raw parse %.2f  [<= 2]\n", reporter.seconds("LoadAndWalk") / parse);
    std::printf("  full walk / bare pugixml walk %.2f  (the floor of any walk over this DOM)\n",
                reporter.seconds("Walk") / reporter.seconds("RawPugixmlWalk"));
    std::printf("  save / raw save             %.2f  [<= 1.5]\n", reporter.seconds("Save") / rawSave);
    // Both values are in bytes, so the ratio tells how many times its file size a loaded and
    // checked document needs at its peak.
    std::printf("  peak memory / file size     %.2f  [<= 4]\n", peakBytes / size);
    return 0;
}
