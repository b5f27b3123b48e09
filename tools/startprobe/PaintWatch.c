/* Starts a program and watches the X display until one of its top-level windows of at least the
 * given size is mapped and painted (at least 20 of 25 points of a grid over it are no longer the
 * colour they had when it was mapped, or not black). Prints "mapped <ms> painted <ms> pid <pid>"
 * (milliseconds from the start) and leaves the program running.
 *
 *   PaintWatch MIN_WIDTH MIN_HEIGHT TIMEOUT_MS program [arguments...]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

/* The first viewable child of the root of at least the size, not in the list of those seen before. */
static Window FindWindow(Display* display, int nMinWidth, int nMinHeight, Window* pBefore, unsigned nBefore,
                         XWindowAttributes* pAttributes)
{
    Window root = DefaultRootWindow(display), parent, *pChildren = NULL;
    unsigned nChildren = 0, i, j;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &pChildren, &nChildren))
        return 0;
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
    double dMapped = -1, dPainted = -1;
    XWindowAttributes attributes;
    Window window = 0;
    while (NowMs() - dStart < dTimeout) {
        if (waitpid(pid, NULL, WNOHANG) == pid) {
            fprintf(stderr, "PaintWatch: the program ended\n");
            return 1;
        }
        if (window == 0) {
            window = FindWindow(display, nMinWidth, nMinHeight, pBefore, nBefore, &attributes);
            if (window != 0)
                dMapped = NowMs() - dStart;
        }
        if (window != 0 && CountPainted(display, window, &attributes) >= 20) {
            dPainted = NowMs() - dStart;
            break;
        }
        usleep(2000);
    }
    printf("mapped %.0f painted %.0f pid %d\n", dMapped, dPainted, (int)pid);
    fflush(stdout);
    return dPainted < 0 ? 1 : 0;
}
