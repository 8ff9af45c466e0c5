// Launch to first frame of any X program, seen from outside: starts the command, waits for
// its first top-level window to be mapped and drawn into, and prints the milliseconds
// since the start. The X server's DAMAGE extension reports every change of the window;
// the first after which it holds more than one colour is the first frame (a newly mapped
// window is first filled with its plain background).
//
//   first_paint [--keep] COMMAND [ARGS...]
//
// Prints "first paint MS ms, pid PID, window 0xID". Without --keep the program is then
// ended and its largest resident size (that of its largest process, its children waited
// for included) is printed as "peak MIB MiB". With --keep it is left running and the
// helper exits at once (the caller owns PID).
//
// Built by bench/sdl/measure.sh (cc ... -lX11 -lXdamage); needs a display of its own
// (DISPLAY), on which no other program maps windows meanwhile.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Whether the window holds more than one colour.
static int Drawn(Display* dpy, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.width <= 0 || a.height <= 0) return 0;
  XImage* img = XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  const unsigned long first = XGetPixel(img, 0, 0);
  int drawn = 0;
  for (int y = 0; y < a.height && !drawn; y += 3)
    for (int x = 0; x < a.width; x += 3)
      if (XGetPixel(img, x, y) != first) {
        drawn = 1;
        break;
      }
  XDestroyImage(img);
  return drawn;
}

// A window gone meanwhile (a program that makes its window again) is not an error here.
static int IgnoreErrors(Display* dpy, XErrorEvent* e) {
  (void)dpy;
  (void)e;
  return 0;
}

int main(int argc, char** argv) {
  int keep = 0, first = 1;
  if (argc > 1 && strcmp(argv[1], "--keep") == 0) keep = 1, first = 2;
  if (argc <= first) {
    fprintf(stderr, "usage: first_paint [--keep] COMMAND [ARGS...]\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "first_paint: no display\n");
    return 1;
  }
  int damageEvent, damageError;
  if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
    fprintf(stderr, "first_paint: the display has no DAMAGE extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);

  const double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(argv[first], argv + first);
    _exit(127);
  }
  if (pid < 0) return 1;

  Window window = 0;
  Damage damage = 0;
  double painted = -1;
  const double deadline = start + 20000;
  while (painted < 0 && now_ms() < deadline) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect && !window) {
        window = e.xmap.window;
        damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
        XSync(dpy, False);
      } else if ((e.type == UnmapNotify && e.xunmap.window == window) ||
                 (e.type == DestroyNotify && e.xdestroywindow.window == window)) {
        window = 0;  // the next window mapped is the one to watch
      } else if (e.type == damageEvent + XDamageNotify && window &&
                 ((XDamageNotifyEvent*)&e)->drawable == window) {
        const double at = now_ms();
        XDamageSubtract(dpy, damage, None, None);
        if (Drawn(dpy, window)) {
          painted = at - start;
          break;
        }
      }
    }
    if (painted >= 0) break;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      fprintf(stderr, "first_paint: the program ended before it drew\n");
      return 1;
    }
    usleep(200);
  }
  if (painted < 0) {
    kill(pid, SIGKILL);
    fprintf(stderr, "first_paint: nothing drawn in 20 s\n");
    return 1;
  }
  printf("first paint %.1f ms, pid %d, window 0x%lx\n", painted, (int)pid, (unsigned long)window);
  fflush(stdout);
  if (keep) return 0;
  usleep(300000);  // what the program starts right after its first frame is counted too
  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  struct rusage ru;
  getrusage(RUSAGE_CHILDREN, &ru);
  printf("peak %.1f MiB\n", ru.ru_maxrss / 1024.0);
  return 0;
}
