"""The program as a user meets it: its splash and icon, the installed layout (the user guides, the
desktop entry, project files opened from the desktop), the save dialogs' question before a file is
replaced, the auxiliary windows that hold the main window, and a quit while a dialog is up.

Run by run_desktop_tests.py, whose helpers (passed in as `h`) they use."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

h = None  # the harness module, set by page_tests / app_tests


def grab(ctx, x, y, width, height):
    """The screen's pixels in that rectangle, as PPM bytes."""
    shot = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "ppm:-"],
                          env=ctx.display.env, capture_output=True, timeout=20)
    return shot.stdout if shot.returncode == 0 and shot.stdout.startswith(b"P6") else None


def colour_counts(ppm, colours):
    """{name: how many pixels are within tolerance of the colour} over rows first..last of a PPM."""
    _magic, size, depth, pixels = ppm.split(b"\n", 3)
    h.check(depth == b"255", f"a picture of depth {depth}")
    width = int(size.split()[0])
    counts = {}
    for name, (colour, tolerance, first, last) in colours.items():
        band = pixels[first * width * 3:last * width * 3]
        r, g, b = colour
        counts[name] = sum(1 for x, y, z in zip(band[0::3], band[1::3], band[2::3])
                           if abs(x - r) <= tolerance and abs(y - g) <= tolerance and abs(z - b) <= tolerance)
    return counts


LOGO_BLUE = (0x3C, 0x78, 0xC8)   # the logo's disc
LOGO_SUN = (0xE0, 0x67, 0x3A)    # its sun
DARK_INK = (0x22, 0x31, 0x3F)    # the name on a light desktop
LIGHT_INK = (0xEE, 0xF3, 0xF9)   # the name on a dark desktop


LOGO_COLOURS = {"blue": (LOGO_BLUE, 16, 0, 300), "sun": (LOGO_SUN, 16, 0, 300),
                # the name stands in the band below the logo
                "dark name": (DARK_INK, 14, 250, 298), "light name": (LIGHT_INK, 10, 250, 298)}


def splash_picture(ctx, name, extra_env):
    """The colours of the real program's splash window once it shows the logo (None when it never
    did), the pictures seen, the page processes the program had by then, and what was seen last: a
    text that says how the look ended and how each page process stood at that moment.
    The splash lives until the main window's page has started, often less than a second under Xvfb,
    and its still page may share the main window's page process. So the page processes are held
    (SIGSTOP) and let run a slice of 20 ms at a time, the splash looked at between slices: the pages
    move on as they would, only slowly enough to be seen, until the splash shows the logo or closes."""
    run = ctx.start_app(name, extra_env={"WEBKIT_DISABLE_COMPOSITING_MODE": "1", **extra_env})
    started = time.time()
    held = []
    first_seen = {}
    seen = []

    def hold_new_processes():
        for pid in h.page_processes(run):
            if pid not in held:
                os.kill(pid, signal.SIGSTOP)
                held.append(pid)
                first_seen[pid] = time.time() - started

    def processes_report():
        """Each page process held: how it stands now (T while held) and when it first showed."""
        parts = []
        for pid in held:
            now = h.process_states([pid])
            parts.append(f"{now[0] if now != 'none' else f'{pid} ended'}, seen from {first_seen[pid]:.1f} s")
        return "; ".join(parts)

    def signal_held(which):
        for pid in held:
            try:
                os.kill(pid, which)
            except OSError:
                pass

    def give_slice():
        # One slice of the pages' time, not a wait for a state: what they do in it is looked at next.
        signal_held(signal.SIGCONT)
        time.sleep(0.02)
        signal_held(signal.SIGSTOP)
        hold_new_processes()

    def server_free():
        """Whether the X server answers while the pages are held. A page process is an X client, and
        its toolkit takes short server grabs: stopped inside one, it holds every other client, wmctrl
        and the screenshots too, until it runs again."""
        try:
            ctx.display.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check_rc=False, timeout_s=2)
            return True
        except subprocess.TimeoutExpired:
            return False

    def splash_window():
        if not server_free():
            give_slice()
            return None
        return [w for w in ctx.display.windows() if (w[3], w[4]) == (300, 300)]
    try:
        h.wait_for(lambda: h.page_processes(run), 30, "the program's first page process")
        hold_new_processes()
        splash = h.wait_for(splash_window, 40, "the splash window")[0]
        _, x, y, _, _, title = splash
        h.check(title == "Girandel", f"the splash window is titled {title!r}")
        deadline = time.time() + h.WAIT_LIMIT_S
        while time.time() < deadline:
            if not server_free():
                give_slice()
                continue
            if not window_present(ctx, splash[0]):
                return (None, seen, len(held),
                        f"the splash closed {time.time() - started:.1f} s after the start; page processes: "
                        f"{processes_report()}")
            frame = grab(ctx, x, y, 300, 300)
            counts = colour_counts(frame, LOGO_COLOURS) if frame else None
            if counts and counts["blue"] >= 3000 and counts["sun"] >= 300:
                return (counts, seen, len(held),
                        f"the logo showed {time.time() - started:.1f} s after the start; page processes: "
                        f"{processes_report()}")
            if counts and counts not in seen:
                seen.append(counts)
                with open(os.path.join(ctx.out_dir, f"{name}-{len(seen)}.ppm"), "wb") as f:
                    f.write(frame)
            give_slice()
        return None, seen, len(held), f"no logo within {h.WAIT_LIMIT_S} s; page processes: {processes_report()}"
    finally:
        signal_held(signal.SIGCONT)
        run.stop()


def test_the_splash_shows_the_logo_and_the_name_in_either_colour_scheme(ctx):
    for theme, env, ink, other in (("light", {}, "dark name", "light name"),
                                   ("dark", {"GTK_THEME": "Adwaita:dark"}, "light name", "dark name")):
        picture, seen, processes, last = splash_picture(ctx, f"splash-{theme}", env)
        h.check(picture is not None, f"the {theme} splash never showed the logo; it showed {seen}; {last}")
        # A page process of the splash's own would start beside the main window's and slow it.
        h.check(processes == 1, f"the program ran {processes} page processes for the splash and the main window: {last}")
        h.check(picture[ink] >= 150 and picture[other] < picture[ink] // 4,
                f"the {theme} splash's name is not drawn in its scheme's ink: {picture}")
        ctx.note(f"{theme} splash: {picture}")


def build_dir(ctx):
    folder = os.path.dirname(ctx.app)
    h.check(os.path.exists(os.path.join(folder, "CMakeCache.txt")), f"{folder} is not a CMake build")
    return folder


def cache_value(folder, key):
    with open(os.path.join(folder, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(key + ":"):
                return line.split("=", 1)[1].strip()
    return None


def icon_images(display, window_id):
    """{(width, height): [ARGB, ...]} of the window's _NET_WM_ICON."""
    out = display.run(["xprop", "-id", window_id, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"]).stdout
    h.check("=" in out, f"the window has no _NET_WM_ICON: {out.strip()}")
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    images = {}
    while len(values) >= 2:
        width, height = values[0], values[1]
        images[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return images


def png_argb(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True,
                         timeout=20).stdout
    return [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(0, len(raw), 4)]


def check_product_icon(ctx, window_id, what):
    images = icon_images(ctx.display, window_id)
    sizes = sorted(w for w, _ in images)
    h.check(sizes == [16, 24, 32, 48, 64, 128, 256], f"{what}'s icon comes in sizes {sizes}")
    drawn = png_argb(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "ui", "public",
                                  "icons", "girandel-32.png"))
    shown = images[(32, 32)]
    # Fully clear pixels carry no colour.
    wrong = [i for i, (a, b) in enumerate(zip(drawn, shown)) if a != b and (a >> 24 or b >> 24)]
    h.check(len(shown) == len(drawn) and not wrong, f"{what}'s 32 x 32 icon differs from ours at {len(wrong)} pixels")


def wait_installed_ready(program, menu, item):
    h.wait_for(lambda: [w for w in program.display.titled(lambda t: "Girandel" in t) if w[3] > 900], 40,
               "the installed program's main window")
    return h.wait_for(lambda: h.menu_node(menu, item), 20, f"the native menu's {menu} > {item}")


def test_the_installed_program_opens_its_guides_and_project_files_from_the_desktop(ctx):
    folder = build_dir(ctx)
    guides = cache_value(folder, "GIRANDEL_GUIDES_DIR")
    prefix = tempfile.mkdtemp(prefix="girandel-prefix-")
    launched = []
    try:
        installed = subprocess.run(["cmake", "--install", folder, "--prefix", prefix], capture_output=True,
                                   text=True, timeout=300)
        h.check(installed.returncode == 0, f"cmake --install failed: {installed.stderr.strip()}")
        entry = os.path.join(prefix, "share", "applications", "girandel.desktop")
        valid = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True, timeout=30)
        h.check(valid.returncode == 0 and "error" not in valid.stdout + valid.stderr,
                f"desktop-file-validate: {valid.stdout.strip()} {valid.stderr.strip()}")
        for name in ("16x16/apps/girandel.png", "256x256/apps/girandel.png", "scalable/apps/girandel.svg"):
            h.check(os.path.isfile(os.path.join(prefix, "share", "icons", "hicolor", name)), f"no icon {name}")
        program = os.path.join(prefix, "bin", "girandel")

        # Help > User's guide in the menu's language hands that guide, as installed, to the PDF viewer.
        for lang, menu, item, guide in (("1033", "Help", "User's guide", "Girandel User's Guide.pdf"),
                                        ("1046", "Ajuda", "Guia do usuário", "Girandel Guia do usuário.pdf")):
            def with_viewer(run, _program):
                h.install_default_app(run, "fake-viewer", ("application/pdf",), "%f", "opened-file.txt")
                return program
            run = ctx.start_app(f"installed-{lang}", registry_lang=lang, arrange=with_viewer)
            wait_installed_ready(run, menu, item)
            if lang == "1033":
                main = [w for w in ctx.display.titled(lambda t: "Girandel" in t) if w[3] > 900][0]
                check_product_icon(ctx, main[0], "the main window")
            h.choose_menu_item(menu, item)
            opened = h.wait_for(lambda: run.file("opened-file.txt"), 20, f"the PDF viewer to get {guide}")
            want = os.path.join(prefix, "share", "girandel", "docs", guide)
            h.check(opened.decode() == want, f"the viewer got {opened.decode()!r}, not {want!r}")
            with open(want, "rb") as given, open(os.path.join(guides, guide), "rb") as built:
                body = given.read()
                h.check(body.startswith(b"%PDF-") and body == built.read(), f"{want} is not the built {guide}")
            run.stop()

        # A project file opened from the desktop: its type is ours, and the entry starts the program with it.
        home = tempfile.mkdtemp(prefix="girandel-desktop-open-", dir=prefix)
        project = os.path.join(home, "meu projeto.girx")
        with open(project, "w") as f:
            json.dump(h.LAUNCH_PROJECT, f)
        env = dict(ctx.display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_DATA_DIRS=f"{prefix}/share:/usr/share", LANG="C.UTF-8")
        kind = subprocess.run(["gio", "info", "-a", "standard::content-type", project], env=env,
                              capture_output=True, text=True, timeout=30).stdout
        h.check("application/x-girandel-project" in kind, f"the project's type: {kind.strip()}")
        # The program it starts inherits gio's output: a file, not a pipe that would stay open.
        with open(os.path.join(ctx.out_dir, "gio-open.log"), "w") as log:
            opened = subprocess.run(["gio", "open", project], env=env, stdout=log, stderr=subprocess.STDOUT,
                                    timeout=30)
        h.check(opened.returncode == 0, f"gio open failed with {opened.returncode} (gio-open.log)")
        window = h.wait_for(lambda: ctx.display.titled(lambda t: t.startswith("meu projeto.girx")), 60,
                            "the program started from the desktop entry with the project in its title")[0]
        pid = ctx.display.run(["xprop", "-id", window[0], "_NET_WM_PID"]).stdout.split("=")[-1].strip()
        launched.append(int(pid))
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().split(b"\0")
        h.check(args[0].decode() == program and args[1].decode() == project, f"started as {args}")
    finally:
        for pid in launched:
            h.end_process(pid, "the program the desktop entry started")
        shutil.rmtree(prefix, ignore_errors=True)


def replace_question():
    """The text of the save dialog's question about replacing a file, or None."""
    for window in h.accessible_children(h.program_accessible()):
        label = h.find_accessible(window, lambda n: n.getRoleName() == "label" and n.name.startswith("A file named "),
                                  depth=20)
        if label is not None:
            return label.name
    return None


def window_present(ctx, window_id):
    return any(w[0] == window_id for w in ctx.display.windows())


def refuse_to_replace(ctx, chooser, typed, named):
    """Types `typed` as the file's name in the save dialog, saves, and answers the question about
    `named` with Cancel: the dialog stays, and is then cancelled itself."""
    h.wait_chooser_folder(ctx.runs[-1].home)
    h.type_file_name(ctx, chooser, typed)
    # Save through the button: a typed name that begins an existing file's opens the completion list,
    # which would take a Return.
    h.wait_for(lambda: h.press_dialog_button("Save"), 20, "the save dialog's Save button to take its action")
    question = h.wait_for(replace_question, 20, f"the question before {named} is replaced")
    h.check(question == f"A file named “{named}” already exists.  Do you want to replace it?",
            f"the question reads {question!r}")
    h.keys_to(ctx, None, "Escape")
    h.wait_for(lambda: replace_question() is None, 10, "the question to close")
    # The dialog still takes keys after the question's answer (sent after it): Home takes its name
    # field's caret to the start. A dialog that went with the question takes none.
    def caret_home():
        field = next((found for found in (h.find_accessible(d, lambda n: n.getRoleName() == "text"
                      and n.queryText().getText(0, -1) == typed, depth=40) for d in h.program_dialogs()) if found), None)
        return field is not None and field.queryText().caretOffset == 0
    h.keys_to(ctx, chooser[0], "Home")
    h.wait_for(lambda: caret_home() or not window_present(ctx, chooser[0]), 20,
               "the save dialog's name field to take Home")
    h.check(window_present(ctx, chooser[0]), "the save dialog closed with the question")
    h.keys_to(ctx, chooser[0], "Escape")
    h.wait_for(lambda: not window_present(ctx, chooser[0]), 10, "the save dialog to close")


def save_dialog(ctx):
    return h.wait_for(lambda: [w for w in ctx.display.titled(lambda t: t == "Girandel") if w[3] > 400], 20,
                      "the save dialog")[0]


def test_save_dialogs_ask_before_replacing_a_file_named_without_its_extension(ctx):
    program = h.start_video_app(ctx, "save-replace")
    old = {"proj.girx": b"an old project\n", "parts.zip": b"an old archive\n", "clip.avi": b"an old video\n"}
    for name, body in old.items():
        with open(os.path.join(program.home, name), "wb") as f:
            f.write(body)

    def unchanged(when):
        time.sleep(2.0)  # whatever a wrong answer would write is written by then
        for name, body in old.items():
            h.check(program.file(name) == body, f"{name} changed {when}")
        for stem in ("proj", "parts", "clip"):
            h.check(program.file(stem) is None, f"a file {stem} without extension was written {when}")

    h.choose_menu_item("File", "Save As")
    refuse_to_replace(ctx, save_dialog(ctx), "proj", "proj.girx")
    unchanged("after Cancel in Save As")
    h.choose_menu_item("File", "Export", "Export to STL")
    refuse_to_replace(ctx, save_dialog(ctx), "parts", "parts.zip")
    unchanged("after Cancel in Export to STL")
    h.ask_for_video(ctx, 2, "AVI", answer_dialog=lambda chooser: refuse_to_replace(ctx, chooser, "clip", "clip.avi"))
    unchanged("after Cancel in Save video")

    # Replace does replace: the answer is the one that counts.
    h.choose_menu_item("File", "Save As")
    chooser = save_dialog(ctx)
    h.wait_chooser_folder(program.home)
    h.keys_to(ctx, chooser[0], "ctrl+a")
    ctx.display.run(["xdotool", "type", "--delay", "60", "proj"])
    h.keys_to(ctx, None, "Return")
    h.wait_for(replace_question, 20, "the question before proj.girx is replaced")
    h.keys_to(ctx, None, "alt+r")

    def saved():
        try:
            return json.loads(program.file("proj.girx") or b"null")
        except ValueError:
            return None
    project = h.wait_for(saved, 20, "proj.girx to hold the project")
    h.check(project.get("app") == "Girandel", f"proj.girx holds {project}")


def active_window(ctx):
    out = ctx.display.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
    return int(out.split("#")[-1].split(",")[0].strip(), 16)


def viewable(ctx, window_id):
    info = ctx.display.run(["xwininfo", "-id", window_id], check_rc=False).stdout
    return "IsViewable" in info and "_NET_WM_STATE_HIDDEN" not in ctx.display.net_wm_state(window_id)


def test_preferences_holds_the_main_window_until_it_is_answered(ctx):
    program = h.start_aux_app(ctx, "aux-modal")
    main = h.shown_main_window(ctx)
    prefs = h.open_from_menu(ctx, main, "Preferências")[0]
    h.wait_page_drawn(ctx, prefs)
    transient = ctx.display.run(["xprop", "-id", prefs[0], "WM_TRANSIENT_FOR"]).stdout
    h.check(int(transient.split("#")[-1].strip(), 16) == int(main[0], 16), f"Preferences: {transient.strip()}; the main window {main[0]}")
    check_product_icon(ctx, prefs[0], "Preferences")
    # Minimized through the window manager it is not lost: either it comes back at once, or the window
    # manager took the main window down with it (openbox does, for a modal window), and restoring the
    # main window from its taskbar button brings Preferences back with it.
    ctx.display.run(["xdotool", "windowminimize", prefs[0]])
    hidden = lambda window_id: "_NET_WM_STATE_HIDDEN" in ctx.display.net_wm_state(window_id)
    h.wait_for(lambda: viewable(ctx, prefs[0]) or (hidden(prefs[0]) and hidden(main[0])), 10,
               "Preferences to come back from a minimize, or to go down with the main window")
    if hidden(main[0]):
        h.check("_NET_WM_STATE_SKIP_TASKBAR" not in ctx.display.net_wm_state(main[0]), "the main window has no taskbar button")
        ctx.display.run(["wmctrl", "-i", "-a", main[0]])
    h.wait_for(lambda: viewable(ctx, prefs[0]) and active_window(ctx) == int(prefs[0], 16), 10,
               "Preferences back in front")
    # The main window's close button ends nothing while Preferences is open, and Preferences comes forward.
    for _ in range(2):
        ctx.display.run(["xdotool", "windowactivate", main[0]], check_rc=False)
        ctx.display.run(["wmctrl", "-i", "-c", main[0]])
        h.wait_for(lambda: active_window(ctx) == int(prefs[0], 16), 10, "Preferences in front after the close")
    time.sleep(2.0)
    h.check(program.process.poll() is None, f"the program ended ({program.process.poll()}) on the main window's close")
    h.check(window_present(ctx, prefs[0]) and window_present(ctx, main[0]), f"windows {ctx.display.windows()}")
    # Its choices still reach the main window: English on the language tab, then Ok.
    h.choose_english_in_preferences(ctx, prefs)
    h.wait_for(lambda: not window_present(ctx, prefs[0]), 10, "Ok to close the preferences window")
    h.wait_for(lambda: (program.menu_part("main") or "").startswith("\n_File\n"), 10,
               "the main window's menu in English")
    # With Preferences gone the close goes through (an unchanged project asks nothing).
    ctx.display.run(["wmctrl", "-i", "-c", main[0]])
    code = program.wait_end("the main window's close")
    h.check(code == 0, f"the close ended the program with code {code}")


def test_a_quit_while_a_dialog_is_up_ends_the_dialog_and_the_program(ctx):
    for scenario, what in (("quitUnderOpenDialog", "the open dialog"),
                           ("quitUnderQuestion", "the unsaved-changes question")):
        program = ctx.start(scenario, scenario=scenario)
        # The page asks, waits for the dialog to take the focus and quits. The wait is for the end
        # itself: on a busy machine the page's start alone outlasted a wait begun at the first
        # window (the splash, titled as the dialog is).
        code = program.wait_end(f"its start, with {what} asked for")
        h.check(code == 0, f"quit_app under {what} ended the program with code {code}")
        report = json.loads(program.file("report.json"))
        h.check(report.get("focusLost") is True, f"quit_app came before {what} had the focus: {report}")
        program.stop()


def page_tests(harness):
    global h
    h = harness
    return [("quit-dialog", test_a_quit_while_a_dialog_is_up_ends_the_dialog_and_the_program)]


def app_tests(harness):
    global h
    h = harness
    return [
        ("splash-logo", test_the_splash_shows_the_logo_and_the_name_in_either_colour_scheme),
        ("installed", test_the_installed_program_opens_its_guides_and_project_files_from_the_desktop),
        ("save-replace", test_save_dialogs_ask_before_replacing_a_file_named_without_its_extension),
        ("aux-modal", test_preferences_holds_the_main_window_until_it_is_answered),
    ]
