"""What the Python checks of Omvelle's output share: the fonts they draw
under, running a program, counting a file's pages with pdfinfo and reading
the grey pictures poppler and MuPDF draw."""
import os
import subprocess


def use_test_fonts(folder):
    """Draws under the project's fonts alone: CTest sets them already
    (QV_TEST_FONTS); run by hand, they are made in the folder, as
    tests/support/test-fonts.sh makes them for the shell checks."""
    if os.environ.get("QV_TEST_FONTS"):
        return
    maker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "make-test-fonts.sh")
    made = subprocess.run([maker, folder], stdout=subprocess.PIPE, check=True)
    for line in made.stdout.decode().splitlines():
        name, value = line.split("=", 1)
        os.environ[name] = value


def run(command):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def page_count(pdf):
    for line in run(["pdfinfo", pdf]).stdout.decode().splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def read_pgm(path):
    """A binary grey picture: its width, height and one byte per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height]
