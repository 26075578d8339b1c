// A document as the canvas builds it, with its note backgrounds in a work folder of a temporary
// root, ready to be saved and opened again.
#pragma once

#include "TestHelpers.h"

#include "uHelpers.h"
#include "uProjectFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace tavlo::test {

struct TProjectFixture {
    QTemporaryDir Root;
    QString Work;
    TDocument Doc;
    TProjectState State;
    TSaveContext Save;
    TOpenContext Open;
    QDateTime Now{QDate(2024, 3, 5), QTime(10, 20, 30, 400)};

    TProjectFixture() {
        Work = Root.filePath(QStringLiteral("$tmp_Tavlo4"));
        QDir().mkpath(Work);
        Save.WorkFolder = Work;
        Save.Now = Now.addSecs(3600);
        Open.WorkFolder = Work;
        State.NewDocument(Now);
    }

    QString Path(const QString& name) const { return Root.filePath(name); }
    QString InWork(const QString& name) const { return Work + QLatin1Char('/') + name; }

    TAppendContext Context(int note) const {
        TAppendContext ctx;
        ctx.NoteNo = note;
        ctx.BitmapWidth = 320;
        ctx.BitmapHeight = 200;
        return ctx;
    }

    // A new note with a background bitmap in the work folder, its background object and its
    // note-shown event, as adding a note makes them.
    QString AddNote(const QColor& color, bool blank = true) {
        const int note = Doc.NoteCount() + 1;
        const QString name = (blank ? QStringLiteral("d_") : QString()) +
                             TimeStampName(Now.addMSecs(note)) + QStringLiteral(".bmp");
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(color);
        for (int x = 0; x < 320; x += 7)
            image.setPixelColor(x, (x * note) % 200, Qt::black);
        image.save(InWork(name), "BMP");
        Doc.NoteFiles.push_back(name);
        TDrawObj bg;
        bg.Kind = kindBackground;
        bg.FileName = name.toStdString();
        bg.IsBlankNote = blank;
        Doc.AppendObject(bg, Context(note));
        TDrawObj& shown = Doc.AppendEvent(kindNoteShown, Context(note));
        shown.FileName = name.toStdString();
        return name;
    }

    TDrawObj& AddStroke(int note, int points, uint32_t color = 0x0000FF) {
        TDrawObj s;
        s.Kind = kindFreePen;
        s.DrawClass = dcStroke;
        s.Color = color;
        s.LineWidth = 3;
        s.RefId = 99; // not kept by the main program's reader
        s.ScrollX = 5;
        TDrawObj& added = Doc.AppendObject(s, Context(note));
        for (int i = 0; i < points; ++i) {
            TPoints p;
            p.ObjIndex = added.Id;
            p.Time = i * 0.01;
            p.Phase = i == 0 ? phDown : (i + 1 == points ? phUp : phMove);
            p.PressureWidth = 1.0 + i / 1024.0;
            p.SpeedWidth = 2.5f;
            p.OrgPt = {10 + i, 20 + i};
            p.CurPt = p.OrgPt;
            p.CurPt2 = {11 + i, 21 + i};
            Doc.AppendPoint(p);
        }
        added.Bounds = {10, 20, float(points), float(points)};
        return added;
    }

    TDrawObj& AddPicture(int note, const QString& name) {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(QColor(10, 200, 30, 128));
        image.save(InWork(name), "PNG");
        Doc.ImageFiles.push_back(name);
        TDrawObj p;
        p.Kind = kindPicture;
        p.FileName = name.toStdString();
        p.Bounds = p.OrgBounds = {5, 6, 40, 30};
        return Doc.AppendObject(p, Context(note));
    }

    // A three-note document: strokes on notes 1 and 3, a picture on note 2, one erased stroke.
    void BuildSample() {
        AddNote(Qt::white);
        AddNote(QColor(20, 60, 20), false);
        AddNote(Qt::white);
        AddStroke(1, 12);
        AddPicture(2, QStringLiteral("photo.png"));
        TDrawObj& gone = AddStroke(3, 5, 0x00FF00);
        Doc.MarkErased(gone, Context(3));
        AddStroke(3, 30, 0xFF0000);
    }
};

} // namespace tavlo::test
