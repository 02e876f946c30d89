// The gifsicle optimiser run for animated GIF output.
#pragma once

#include <windows.h>

#include "conversion/MediaCatalog.h"
#include "framework/String.h"

// The most frames a second that a GIF shows as asked. Its frame delays count hundredths of a
// second, and viewers (browsers among them) slow a delay below two hundredths down to a tenth:
// at 50 every delay is two hundredths, below it the delays take turns between the two whole
// hundredths around the rate's, so the clip keeps its length.
const int GIF_MAX_FRAME_RATE = 50;

// The rate as a GIF can show it: one above GIF_MAX_FRAME_RATE (60 and 75 among them, which no
// delay in hundredths gives either) becomes GIF_MAX_FRAME_RATE/1; any other stays.
MediaRate BoundGifFrameRate(const MediaRate& rate);

class CGifsicle {
public:
    CGifsicle() {}
    virtual ~CGifsicle() {}

    // Stores the path: 0, or -1 when no file exists there.
    virtual int SetPath(LPCWSTR path);
    // 0 when gifsicle wrote output from input at level (1 to 3; others give 3), else -1.
    virtual int Optimize(LPCWSTR input, LPCWSTR output, int level, const volatile int* cancel);
    // Runs the command line hidden; with a cancel flag the tool gets 3000 ms once it is set.
    // 0 for exit code 0, else -1.
    virtual int Run(LPCWSTR commandLine, const volatile int* cancel);

    CString m_strPath;
};

// gifsicle from the Modules folder: 0, or -1 when it is missing, the input is missing or it failed.
int OptimizeWithGifsicle(LPCWSTR input, LPCWSTR output, int level, const volatile int* cancel);
