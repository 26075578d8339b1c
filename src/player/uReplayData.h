// A recorded lecture as the replay reads it: the document of the contents file with the indexes
// that turn the recording log into a plan of steps. Built once at opening, then only read (the
// playing canvas and the checkpoint worker share it).
#pragma once

#include "uDocument.h"
#include "uProjectHeader.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace tavlo {

// What a step of the plan does. The plan is fixed at opening: which version of an object each
// log entry shows, which note it lands on, and which entries cannot be carried out.
enum class TStepOp : uint8_t {
    Nothing,    // a step of kinds 12-18: only counted
    NoteChange, // kinds 0 and 22
    Draw,       // a picture, figure or pasted stroke appears whole
    Stroke,     // a stroke appears point by point as its points fall due
    Redraw,     // a move, resize or rotation: the object's new version replaces the old
    EraseAll,   // kinds 2-10 of the note disappear
    EraseOne,   // one object disappears
    Zoom,
    Scroll,
    Skip, // cannot be carried out; logged once when the plan is made
};

struct TReplayStep {
    double Time = 0;
    TStepOp Op = TStepOp::Nothing;
    int32_t Obj = -1;    // index in ObjectList of the object the step shows or changes
    int32_t Detail = -1; // the version (index in RecDetailList) it shows
    int32_t Note = 0;    // the note current while it runs; NoteChange: the note it shows
    float Zoom = 1.0f;
    int32_t ScrollX = 0, ScrollY = 0;
    double EndTime = 0; // when it is complete: a stroke's last point, else Time
};

// A note's picture size at 100 %, and whether its background could be read.
struct TNoteInfo {
    QString BackgroundFile; // full path; empty when missing or not a picture
    QSize BaseSize;
};

class TReplayData {
public:
    // Takes the document and header of an opened contents file. `workFolder` holds its members.
    TReplayData(TDocument doc, TContentsHeader header, QString workFolder);

    // The document without its point lists: points are read through Points().
    const TDocument& Doc() const { return m_doc; }
    const TContentsHeader& Header() const { return m_header; }
    const QString& WorkFolder() const { return m_workFolder; }
    int NoteCount() const { return m_doc.NoteCount(); }
    const TNoteInfo& Note(int noteNo) const { return m_notes[size_t(noteNo - 1)]; }

    // The note replay starts on: FirstNote, or note 1 when the header names no note of the file.
    int FirstNote() const { return m_firstNote; }
    // The fill of a plain sheet (a note whose background is missing): the note colour.
    uint32_t BackColor() const;
    // What the opening found and could not carry out, one line each, for the notice and the log.
    const QStringList& Warnings() const { return m_warnings; }

    const std::vector<TReplayStep>& Steps() const { return m_steps; }
    // The number of steps due at t (times never decrease along the plan).
    int StepsDueAt(double t) const;
    // Where the lecture's last step ends, in seconds (0 for a lecture without steps).
    double LastStepTime() const;

    // Objects of kinds 1-10 of a note, in list (drawing) order, as ObjectList indices.
    std::span<const int32_t> NoteObjects(int noteNo) const;
    // Shown at the start of the recording: made before it and not erased before it.
    bool ShownAtStart(int32_t obj) const { return m_shownAtStart[size_t(obj)] != 0; }

    // An object's record for a version: the object as the file holds it (-1), or a detail.
    const TDrawRecord& Record(int32_t obj, int32_t detail) const;
    // The stroke points of that version, in drawing order, with their (sanitised) times.
    std::span<const TRecPoints> Points(int32_t obj, int32_t detail) const;

    // Where a version's ink can reach, in its own coordinates (before rotation): the box of its
    // points, ends or bounds, and how far ink goes beyond it (pen widths, arrow heads, disks).
    struct TInkBox {
        QRectF Box;
        double Reach = 0;
    };
    const TInkBox& InkBox(int32_t obj, int32_t detail) const {
        return detail >= 0 ? m_detailBox[size_t(detail)] : m_objBox[size_t(obj)];
    }
    // The box of some points of a stroke version.
    static TInkBox PointsBox(const TDrawRecord& rec, std::span<const TRecPoints> pts);

private:
    void indexPoints();
    void planSteps();
    void findStartState();
    void readNotes();
    void measureInk();
    void warn(const QString& line);

    TDocument m_doc;
    TContentsHeader m_header;
    QString m_workFolder;
    int m_firstNote = 1;
    QStringList m_warnings;
    std::vector<TNoteInfo> m_notes;
    std::vector<std::vector<int32_t>> m_noteObjects;
    std::vector<uint8_t> m_shownAtStart;
    std::vector<TReplayStep> m_steps;
    std::vector<double> m_stepTimes;
    // Points of every version, grouped: detail d's points are m_recPoints[m_detailFirst[d] ..
    // m_detailFirst[d + 1]); objects made before the recording likewise by ObjectList index.
    std::vector<TRecPoints> m_recPoints;
    std::vector<uint32_t> m_detailFirst;
    std::vector<TRecPoints> m_objPoints;
    std::vector<uint32_t> m_objFirst;
    std::vector<TInkBox> m_detailBox;
    std::vector<TInkBox> m_objBox;
};

} // namespace tavlo
