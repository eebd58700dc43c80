// The package card: what the web team's @pavo/desktop package, imported as an
// ES module, tells this page. Outside the desktop it says so instead of failing.
import { API_VERSION, app, capabilities, isDesktop, listen, PavoError, window as pavoWindow } from "/sdk/index.js";

const card = document.querySelector("[data-package-card]");
const out = card.querySelector("output[data-result]");
const lines = [];

function paint(state) {
  out.textContent = lines.join("\n");
  out.dataset.state = state;
}

async function describe() {
  lines.push(`isDesktop(): ${isDesktop()} (package ${API_VERSION})`);
  if (!isDesktop()) {
    const refusal = await app.getName().catch((error) => error);
    lines.push(`app.getName() rejects with ${refusal.code}`);
    paint("absent");
    return;
  }
  lines.push(`app.getName(): ${await app.getName()}`);
  try {
    await pavoWindow.getCurrentWindow().setTitle("Draft");
  } catch (error) {
    if (!(error instanceof PavoError)) throw error;
    lines.push(`setTitle refused: ${error.code} (${error.command})`);
  }
  const offered = Object.entries(capabilities()).filter(([, value]) => value === true).map(([name]) => name);
  lines.push(`offers: ${offered.join(", ")}`);
  lines.push("resize: waiting for the window to change size");
  const last = lines.length - 1;
  await listen("pavo://resize", (e) => {
    lines[last] = `resize: ${e.payload.width} × ${e.payload.height}`;
    paint("ok");
  });
  paint("ok");
}

describe().catch((error) => {
  lines.push(String(error && error.message ? error.message : error));
  paint("error");
});
