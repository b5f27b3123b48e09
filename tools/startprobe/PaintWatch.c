/* Starts a program and watches the X display until one of its top-level windows of at least the
 * given size is mapped, painted (at least 20 of 25 points of a grid over it are not black) and
 * complete: the last change of its picture that is not an animation, followed by 1.5 s without
 * such a change (watched 2.5 s longer, to tell the animations). A point of the picture that comes
 * back to a colour it had before, a second time, is animated (a blinking caret, a swinging
 * lantern's frames); its changes do not count, also those made before it was known to be animated.
 * Prints "mapped <ms> painted <ms> complete <ms> pid <pid>" (milliseconds from the start; complete:
 * the time of that last change) and leaves the program running. Each time is -1 when it was not
 * reached within the time-out.
 *
 *   PaintWatch MIN_WIDTH MIN_HEIGHT TIMEOUT_MS program [arguments...]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int IgnoreErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

/* The first viewable child of the root of at least the size, not in the list of those seen before
 * (ids that are no longer children are taken off that list). */
static Window FindWindow(Display* display, int nMinWidth, int nMinHeight, Window* pBefore, unsigned nBefore,
                         XWindowAttributes* pAttributes)
{
    Window root = DefaultRootWindow(display), parent, *pChildren = NULL;
    unsigned nChildren = 0, i, j;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &pChildren, &nChildren))
        return 0;
    /* A window of before that is gone is forgotten: the server gives its id to the next client
     * (the program just started, when the one before it has just ended). */
    for (j = 0; j < nBefore; j++) {
        int bThere = 0;
        for (i = 0; i < nChildren && !bThere; i++)
            bThere = pChildren[i] == pBefore[j];
        if (!bThere)
            pBefore[j] = 0;
    }
    for (i = 0; i < nChildren && found == 0; i++) {
        int bOld = 0;
        for (j = 0; j < nBefore; j++)
            if (pBefore[j] == pChildren[i])
                bOld = 1;
        if (bOld || !XGetWindowAttributes(display, pChildren[i], pAttributes))
            continue;
        if (pAttributes->map_state == IsViewable && pAttributes->width >= nMinWidth && pAttributes->height >= nMinHeight)
            found = pChildren[i];
    }
    if (pChildren != NULL)
        XFree(pChildren);
    return found;
}

/* What is known of each point of the window's picture. */
enum { kHistory = 6, kRevisitsAnimated = 2 };
typedef struct
{
    unsigned anSeen[kHistory]; /* the colours it had, newest at nNext - 1 */
    unsigned char nSeen;
    unsigned char nNext;
    unsigned char nRevisits;   /* changes back to a colour it had */
    float fLastChange;         /* ms from the start, -1 never */
} PointHistory;

/* Takes the window's picture into the histories; FALSE when it could not be read. */
static int TakePicture(Display* display, Window window, const XWindowAttributes* pAttributes, PointHistory* pPoints,
                       double dNow)
{
    XImage* pImage = XGetImage(display, window, 0, 0, pAttributes->width, pAttributes->height, AllPlanes, ZPixmap);
    if (pImage == NULL)
        return 0;
    int x, y, k;
    const int bDirect = pImage->bits_per_pixel == 32;
    for (y = 0; y < pAttributes->height; y++)
        for (x = 0; x < pAttributes->width; x++) {
            PointHistory* p = &pPoints[(size_t)y * pAttributes->width + x];
            unsigned nColour = bDirect ? ((const unsigned*)(pImage->data + (size_t)y * pImage->bytes_per_line))[x]
                                       : (unsigned)XGetPixel(pImage, x, y);
            nColour &= 0xFFFFFF;
            if (p->nSeen > 0 && p->anSeen[(p->nNext + kHistory - 1) % kHistory] == nColour)
                continue;
            int bKnown = 0;
            for (k = 0; k < p->nSeen; k++)
                if (p->anSeen[k] == nColour)
                    bKnown = 1;
            if (p->nSeen > 0) {
                p->fLastChange = (float)dNow;
                if (bKnown && p->nRevisits < 255)
                    p->nRevisits++;
            }
            if (bKnown) {
                /* The colour becomes the newest: move it to the end of the ring. */
                for (k = 0; k < p->nSeen; k++)
                    if (p->anSeen[k] == nColour)
                        p->anSeen[k] = p->anSeen[(p->nNext + kHistory - 1) % kHistory];
            }
            if (!bKnown && p->nSeen < kHistory)
                p->nSeen++;
            if (!bKnown)
                p->nNext = (unsigned char)((p->nNext + 1) % kHistory);
            p->anSeen[(p->nNext + kHistory - 1) % kHistory] = nColour;
        }
    XDestroyImage(pImage);
    return 1;
}

/* The last change of a point that is not animated, -1 when none changed. */
static double LastChange(const PointHistory* pPoints, size_t nPoints)
{
    double dLast = -1;
    size_t i;
    for (i = 0; i < nPoints; i++)
        if (pPoints[i].nRevisits < kRevisitsAnimated && pPoints[i].fLastChange > dLast)
            dLast = pPoints[i].fLastChange;
    return dLast;
}

/* Says on the error output where the last change that counted was made (for a look at what it was). */
static void ReportLastChange(const PointHistory* pPoints, size_t nPoints, int nWidth, double dLast)
{
    int nLeft = INT_MAX, nTop = INT_MAX, nRight = -1, nBottom = -1;
    size_t i, nChanged = 0;
    for (i = 0; i < nPoints; i++)
        if (pPoints[i].nRevisits < kRevisitsAnimated && pPoints[i].fLastChange >= (float)dLast) {
            int x = (int)(i % (size_t)nWidth), y = (int)(i / (size_t)nWidth);
            nChanged++;
            nLeft = x < nLeft ? x : nLeft;
            nTop = y < nTop ? y : nTop;
            nRight = x > nRight ? x : nRight;
            nBottom = y > nBottom ? y : nBottom;
        }
    fprintf(stderr, "PaintWatch: the last change at %.0f ms: %zu points within (%d,%d)-(%d,%d)\n", dLast, nChanged,
            nLeft, nTop, nRight, nBottom);
}

static int CountPainted(Display* display, Window window, const XWindowAttributes* pAttributes)
{
    int n = 0, x, y;
    for (y = 1; y <= 5; y++)
        for (x = 1; x <= 5; x++) {
            XImage* pImage = XGetImage(display, window, pAttributes->width * x / 6, pAttributes->height * y / 6, 1, 1,
                                       AllPlanes, ZPixmap);
            if (pImage == NULL)
                continue;
            if ((XGetPixel(pImage, 0, 0) & 0xFFFFFF) != 0)
                n++;
            XDestroyImage(pImage);
        }
    return n;
}

/* The quiet after the last change that makes the window complete. The watch goes on for a while
 * after it, to learn the animations: a frame shown once per lap (a lantern's, every 2 s) may stand
 * still for most of a lap before its points come back to a colour they had. */
static const double kQuietMs = 1500;
static const double kLearnMs = 2500;

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: PaintWatch MIN_WIDTH MIN_HEIGHT TIMEOUT_MS program [arguments...]\n");
        return 2;
    }
    int nMinWidth = atoi(argv[1]), nMinHeight = atoi(argv[2]);
    double dTimeout = atof(argv[3]);
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "PaintWatch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    Window root = DefaultRootWindow(display), parent, *pBefore = NULL;
    unsigned nBefore = 0;
    XQueryTree(display, root, &root, &parent, &pBefore, &nBefore);

    double dStart = NowMs();
    pid_t pid = fork();
    if (pid == 0) {
        /* The program's output goes where this program's errors go: whoever reads our output waits
         * for its end, which must not wait for the program. */
        dup2(2, 1);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    double dMapped = -1, dPainted = -1, dComplete = -1;
    XWindowAttributes attributes;
    Window window = 0;
    PointHistory* pPoints = NULL;
    size_t nPoints = 0;
    while (NowMs() - dStart < dTimeout) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "PaintWatch: the program ended\n");
            return 1;
        }
        if (window == 0) {
            window = FindWindow(display, nMinWidth, nMinHeight, pBefore, nBefore, &attributes);
            if (window != 0) {
                dMapped = NowMs() - dStart;
                nPoints = (size_t)attributes.width * (size_t)attributes.height;
                pPoints = calloc(nPoints, sizeof(PointHistory));
                if (pPoints == NULL) {
                    fprintf(stderr, "PaintWatch: no memory for the picture\n");
                    return 2;
                }
            }
        }
        if (window != 0) {
            double dNow = NowMs() - dStart;
            if (dPainted < 0 && CountPainted(display, window, &attributes) >= 20)
                dPainted = NowMs() - dStart;
            if (!TakePicture(display, window, &attributes, pPoints, dNow))
                break; /* the window is gone */
            if (dPainted >= 0) {
                double dLast = LastChange(pPoints, nPoints);
                if (dLast < dPainted)
                    dLast = dPainted;
                if (NowMs() - dStart - dLast >= kQuietMs + kLearnMs) {
                    dComplete = dLast;
                    ReportLastChange(pPoints, nPoints, attributes.width, dLast);
                    break;
                }
            }
        }
        usleep(2000);
    }
    if (dComplete < 0 && pPoints != NULL) {
        /* What still changed at the end: the area of the points that are not animated. */
        double dEnd = NowMs() - dStart;
        int nLeft = INT_MAX, nTop = INT_MAX, nRight = -1, nBottom = -1;
        size_t i, nChanged = 0;
        for (i = 0; i < nPoints; i++)
            if (pPoints[i].nRevisits < kRevisitsAnimated && pPoints[i].fLastChange >= dEnd - kQuietMs) {
                int x = (int)(i % (size_t)attributes.width), y = (int)(i / (size_t)attributes.width);
                nChanged++;
                nLeft = x < nLeft ? x : nLeft;
                nTop = y < nTop ? y : nTop;
                nRight = x > nRight ? x : nRight;
                nBottom = y > nBottom ? y : nBottom;
            }
        fprintf(stderr, "PaintWatch: not complete: %zu points changed in the last %.0f ms within (%d,%d)-(%d,%d)\n",
                nChanged, kQuietMs, nLeft, nTop, nRight, nBottom);
    }
    if (window == 0)
        fprintf(stderr, "PaintWatch: no window of at least %dx%d was mapped\n", nMinWidth, nMinHeight);
    printf("mapped %.0f painted %.0f complete %.0f pid %d\n", dMapped, dPainted, dComplete, (int)pid);
    fflush(stdout);
    free(pPoints);
    return dComplete < 0 ? 1 : 0;
}
