"""File > Save video as a user meets it, the files read back by other programs: the window answers
Enter at once, a duration typed with a decimal comma, a Microsoft Video 1 file whose picture is no
multiple of 4 wide or high shown to its edges, and WebM files whose quality follows the window's
choice and which players can seek in.

Run by run_desktop_tests.py, whose helpers (passed in as `h`) they use."""

import json
import os
import statistics
import subprocess

import vp8_quantizer

h = None  # the harness module, set by app_tests


def wait_for_video(ctx, path, frames, seconds):
    """The file once FFmpeg reads it whole: its (codec, width, height, frames, duration)."""
    seen = []

    def probe():
        found = h.probe_video(path)
        seen.append(found)
        return found if found and found[3] == frames and abs(found[4] - seconds) < 0.01 else None
    try:
        return h.wait_for(probe, 150, f"{os.path.basename(path)} with {frames} frames lasting {seconds} s")
    except h.Failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "video-file.png")])
        folder = sorted(os.listdir(os.path.dirname(path)))
        raise h.Failure(f"{path} read as {seen[-1] if seen else None}; the folder holds {folder}") from None


def bytes_per_changed_picture(path):
    """The mean bytes of the file's pictures coded against the one before, leaving out repeats (a
    picture the capture did not renew codes in a few bytes) and the first, which libvpx codes at one
    quality whatever it is asked."""
    packets = json.loads(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "packet=size,flags", "-of", "json", path],
                                        capture_output=True, text=True, timeout=60).stdout)["packets"]
    changed = [int(p["size"]) for p in packets if "K" not in p["flags"] and int(p["size"]) > 200]
    h.check(len(changed) >= 10, f"{path} holds only {len(changed)} changed pictures")
    return sum(changed) // len(changed), len(changed)


def recording_ended(path):
    h.wait_for(lambda: h.recording_cancel_button() is None, 30, f"the recording of {os.path.basename(path)} to end")


def decoded_frame(path, index):
    """Frame `index` of the file as FFmpeg decodes it: (width, height, RGB bytes, top row first)."""
    probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "stream=width,height", "-of", "json", path],
                                      capture_output=True, text=True, timeout=60).stdout)["streams"][0]
    pixels = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-vf", f"select=eq(n\\,{index})", "-frames:v", "1",
                             "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, timeout=60).stdout
    h.check(len(pixels) == probe["width"] * probe["height"] * 3, f"frame {index} of {path} decodes to {len(pixels)} bytes")
    return probe["width"], probe["height"], pixels


def black_edge_lines(width, height, pixels):
    """The last columns and rows that are black where the picture a few pixels inside is not."""
    def at(x, y):
        i = (y * width + x) * 3
        return pixels[i] + pixels[i + 1] + pixels[i + 2]
    # The view's background is light: a black edge shows against it.
    lit = (sum(1 for y in range(height) if at(width - 8, y) > 60) / height,
           sum(1 for x in range(width) if at(x, height - 8) > 60) / width)
    h.check(min(lit) > 0.5, f"the picture near its edges is dark ({lit}): a black edge would not show")
    found = []
    for x in range(width - 4, width):
        if sum(1 for y in range(height) if at(x, y) < 15 and at(width - 8, y) > 60) > height // 10:
            found.append(f"column {x}")
    for y in range(height - 4, height):
        if sum(1 for x in range(width) if at(x, y) < 15 and at(x, height - 8) > 60) > width // 10:
            found.append(f"row {y}")
    return found


def test_save_video_answers_enter_at_once_and_takes_a_decimal_comma(ctx):
    """The window opens with the duration focused, so Enter answers OK; "2,5" records 2.5 s, in a
    Microsoft Video 1 file that shows the whole picture of the 806 x 469 view."""
    program = h.start_video_app(ctx, "video-keys")
    h.choose_menu_item("File", "Save video")
    window = h.wait_for(lambda: ctx.display.titled(lambda t: t == "Save video"), 20, "the Save video window")[0]
    h.wait_page_drawn(ctx, window)
    h.keys_to(ctx, window[0], "Return")
    try:
        h.wait_for(lambda: not ctx.display.titled(lambda t: t == "Save video"), 20, "Enter to answer OK")
    except h.Failure:
        ctx.display.run(["import", "-window", "root", os.path.join(ctx.out_dir, "video-enter.png")])
        raise
    chooser = h.wait_for(lambda: [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] > 400], 20,
                         "the save dialog that OK opens")[0]
    h.keys_to(ctx, chooser[0], "Escape")
    h.wait_for(lambda: not [w for w in ctx.display.windows() if w[0] == chooser[0]], 20, "the save dialog to close")

    h.ask_for_video(ctx, "2,5", "AVI")
    path = os.path.join(program.home, "Untitled.avi")
    done = wait_for_video(ctx, path, 75, 2.5)
    h.check(done[0] == "msvideo1", f"Untitled.avi is {done[0]}")
    # Microsoft Video 1 codes blocks of 4 x 4: the file holds the picture grown to whole blocks.
    h.check(done[1] % 4 == 0 and done[2] % 4 == 0, f"Untitled.avi is {done[1]} x {done[2]}")
    for index in (10, 60):
        black = black_edge_lines(*decoded_frame(path, index))
        h.check(not black, f"frame {index} of Untitled.avi is black on its {', '.join(black)}")
    ctx.note(f"Untitled.avi: {done}")
    recording_ended(path)


def test_webm_quality_follows_the_choice_and_the_file_has_a_seek_index(ctx):
    program = h.start_video_app(ctx, "video-webm-quality")
    sizes = {}
    for quality in ("Standard", "High"):
        h.ask_for_video(ctx, 2, "WEBM", quality=quality)
        path = os.path.join(program.home, "Untitled.webm")
        done = wait_for_video(ctx, path, 60, 2.0)
        h.check(done[0] == "vp8", f"{quality}: the file is {done[0]}")
        listed = subprocess.run(["mkvinfo", "--all", path], capture_output=True, text=True, timeout=60).stdout
        h.check("\n|+ Cues\n| + Cue point\n" in listed, f"mkvinfo finds no seek index in the {quality} file")
        inter = [q for key, q in vp8_quantizer.quantizers(path) if not key]
        sizes[quality] = (bytes_per_changed_picture(path), done[1], done[2], os.path.getsize(path),
                          statistics.median(inter))
        recording_ended(path)
        # Out of the way, so the next recording takes the proposed name without a question.
        os.rename(path, os.path.join(program.home, f"{quality}.webm"))
    # "Render size": both files are of the view's size; High codes its pictures finer, with a lower
    # quantizer in their headers. Their bytes tell less: how many of the pictures renew the view and
    # how many only repeat it (coded in a few hundred bytes, more at the finer quantizer) depends on
    # how fast the machine draws the view.
    h.check(sizes["High"][1:3] == sizes["Standard"][1:3], f"the files' sizes differ: {sizes}")
    h.check(sizes["High"][4] < sizes["Standard"][4],
            f"High's pictures are not coded finer than Standard's: {sizes}")
    ctx.note(f"WebM (bytes per changed picture, pictures), width, height, file bytes, median quantizer of"
             f" the pictures after the first, by quality: {sizes}")


def app_tests(harness):
    global h
    h = harness
    return [
        ("video-keys", test_save_video_answers_enter_at_once_and_takes_a_decimal_comma),
        ("video-webm-quality", test_webm_quality_follows_the_choice_and_the_file_has_a_seek_index),
    ]
