/*
 * Gives the C++ side plain C names for calling into the page. A frame opens with gh_js_begin or
 * gh_js_begin_area, takes its draws and clips, and closes with gh_js_end. Pictures are uploaded
 * under an id the caller picks, then drawn and freed by that id.
 */
#pragma once
// The functions of library_gridhaven.js, the browser side of the web backend.

#include <cstdint>

extern "C" {
void gh_js_begin(int width, int height);
// rects holds x, y, width and height for each rectangle, and count is the number of rectangles,
// not of ints.
void gh_js_begin_area(const int* rects, int count);  // after gh_js_begin
void gh_js_end();
void gh_js_clear(int r, int g, int b);
void gh_js_upload(int id, const uint8_t* rgba, int width, int height);
void gh_js_free(int id);
// The source rectangle counts in pixels of the uploaded picture; cx and cy are the canvas point
// that rotation, in degrees, turns about.
void gh_js_image(int id, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh, float cx,
                 float cy, float rotation, int r, int g, int b, float a);
void gh_js_rect(float x, float y, float w, float h, float cx, float cy, float rotation, int r, int g, int b, float a);
void gh_js_text(const char* utf8, float x, float y, int px, int bold, int align, float cx, float cy, float rotation,
                int r, int g, int b, float a);
void gh_js_clip_push(float x, float y, float w, float h);
void gh_js_clip_pop();
double gh_js_measure(const char* utf8, int px, int bold);
// out needs room for w * h * 4 bytes; WebRenderer::Capture takes a result of 0 as failure.
int gh_js_capture(int x, int y, int w, int h, uint8_t* out);
void gh_js_text_input(int on);
int gh_js_text_input_focused();
void gh_js_quit();
int gh_js_canvas_css_width();
int gh_js_canvas_css_height();
double gh_js_pixel_ratio();
char* gh_js_language();  // malloc'd
int gh_js_online();
void gh_js_open_url(const char* url);
void gh_js_share(const char* subject, const char* text);
// The share sheet with a text where the browser has one, else the clipboard.
void gh_js_share_text(const char* text);
void gh_js_keep_awake(int on);
void gh_js_vibrate(int milliseconds);
void gh_js_theme_color(int r, int g, int b);  // the page's theme-color  // where navigator.vibrate exists
int gh_js_reduced_motion();           // prefers-reduced-motion: reduce
int gh_js_audio_clip(int id, const int16_t* samples, int frames, int channels, int rate);
int gh_js_audio_running();
void gh_js_audio_unlock();
void gh_js_audio_play(int voice, int clip, double offset, int loop, float volume);
void gh_js_audio_volume(int voice, float volume);
void gh_js_audio_stop(int voice);
void gh_js_audio_pause(int paused);
char* gh_js_parse_language_xml(const char* xml);  // malloc'd JSON
}
