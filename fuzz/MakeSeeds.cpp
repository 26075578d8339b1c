// Writes the seeds of every fuzz target with the project's own writers: a saved three-note
// document as a project and as a contents file, and each member on its own.
#include "ProjectFixture.h"

#include <QCoreApplication>

#include <iostream>

using namespace tavlo;
using namespace tavlo::test;

namespace {

// Creates the target's folder first, so that each seed lands in the folder named after its fuzz
// target.
void put(const QString& folder, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    WriteFile(folder + QLatin1Char('/') + name, bytes);
}

// Copies the stream's bytes into a QByteArray for WriteFile and the member rows.
QByteArray bytesOf(const TByteStream& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds OUTPUT_FOLDER\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    try {
        TProjectFixture f;
        f.BuildSample();
        // One recorded header, detail and point are added, so that the three record members have
        // content for their seeds.
        f.Doc.AppendRecHeader(6, 0.5);
        f.Doc.AppendRecDetail(f.Doc.ObjectList[6], 0, 0.5);
        f.Doc.AppendRecPoint(f.Doc.PointList[0], 0);
        // The voice type and start note are what the contents archive saves in its header.
        f.State.ContentsHeader.ContentsType = ctVoice;
        f.State.ContentsHeader.StartNote = 1;
        // Sixty-four bytes stand in for the audio, so the contents archive gets that member.
        WriteFile(f.InWork(kAudioFile), QByteArray(64, 'a'));
        const QString project = f.Path(QStringLiteral("seed.tvp"));
        const QString contents = f.Path(QStringLiteral("seed.tvc"));
        // The contents archive is saved first; the audio and the contents header are then removed
        // from the work folder before the project is saved.
        SaveArchive(contents, TArchiveMode::Contents, f.Doc, f.State, f.Save);
        QFile::remove(f.InWork(kAudioFile));
        QFile::remove(f.InWork(kContentsHeaderFile));
        SaveArchive(project, TArchiveMode::Project, f.Doc, f.State, f.Save);
        put(out + QStringLiteral("/fuzz_archive_open"), QStringLiteral("project.tvp"),
            FileBytes(project));
        put(out + QStringLiteral("/fuzz_archive_open"), QStringLiteral("contents.tvc"),
            FileBytes(contents));

        // The same archives as rows of members for fuzz_archive_members.
        for (const QString& archive : {project, contents}) {
            // Each member becomes a row: one byte for the name's length, the name, four size bytes
            // with the low byte first, then the data.
            TZipReader members(archive);
            QByteArray rows;
            for (const TZipMember& m : members.Members()) {
                const QByteArray name = m.Name.toUtf8();
                const TByteStream bytes = members.ReadAll(m);
                rows.append(static_cast<char>(name.size())).append(name);
                // The size is written low byte first: 300 gives 0x2C, 0x01, 0, 0.
                for (int i = 0; i < 4; ++i)
                    rows.append(static_cast<char>(bytes.size() >> (8 * i)));
                rows.append(bytesOf(bytes));
            }
            put(out + QStringLiteral("/fuzz_archive_members"), QFileInfo(archive).fileName(), rows);
        }

        // Every single-member seed is taken from the contents archive and stored under the
        // member's own name; both headers go to fuzz_headers.
        TZipReader reader(contents);
        const std::pair<QString, const char*> targets[] = {
            {kMainEvtFile, "fuzz_main_evt"},       {kPtsFile, "fuzz_pts"},
            {kRecHeaderFile, "fuzz_rec_header"},   {kRecDetailFile, "fuzz_rec_detail"},
            {kRecPtsFile, "fuzz_rec_pts"},         {kProjectHeaderFile, "fuzz_headers"},
            {kContentsHeaderFile, "fuzz_headers"}, {kNotesIndexFile, "fuzz_notes_inx"}};
        for (const auto& [member, target] : targets)
            put(out + QLatin1Char('/') + QLatin1String(target), member,
                bytesOf(reader.ReadAll(*reader.Find(member))));
    } catch (const std::exception& e) {
        // Any failure while building or saving ends the run with exit code 1.
        std::cerr << "fuzz_make_seeds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
