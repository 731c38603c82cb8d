// Drives the built quillaro-mcp with the official Model Context Protocol client over stdio, as an
// assistant would: with sharing off, read-only and writing, against a fixture library.
// Usage: node real-client.mjs <path of quillaro-mcp>
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport, getDefaultEnvironment } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.argv[2];
assert.ok(program, "usage: node real-client.mjs <quillaro-mcp>");
const scratch = path.join(process.env.QUILLARO_SCRATCH ?? os.tmpdir(), "mcp-real-client");

const readingTools = ["list_scripts", "list_folders", "list_versions", "read_script", "list_chapters", "read_chapter"];
const writingTools = ["create_script", "create_folder", "rename", "save_version", "update_script", "append_to_script",
  "add_chapter", "rename_chapter", "update_chapter", "move_chapter", "remove_chapter"];

const introText = "A word before.\n\n# Opening\n\nWelcome to the show.\n\n# Demo\n\nHere is the demo.\n";

// A home with the fixture library and, when given, the sharing switches.
function makeHome(name, switches) {
  const home = path.join(scratch, name);
  fs.rmSync(home, { recursive: true, force: true });
  const scripts = path.join(home, "data", "Quillaro", "Scripts");
  fs.mkdirSync(path.join(scripts, "Talks"), { recursive: true });
  fs.mkdirSync(path.join(scripts, "Ideas"));
  fs.writeFileSync(path.join(scripts, "Talks", "Intro.txt"), introText);
  fs.writeFileSync(path.join(scripts, "Talks", "slides.md"), "# not a script\n");
  fs.writeFileSync(path.join(scripts, "Notes.txt"), "Plain notes for later.");
  fs.writeFileSync(path.join(scripts, ".hidden.txt"), "hidden");
  const outside = path.join(home, "outside");
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(outside, "secret.txt"), "not for assistants");
  fs.symlinkSync(outside, path.join(scripts, "Talks", "escape"));
  if (switches) {
    fs.mkdirSync(path.join(home, "config", "quillaro"), { recursive: true });
    fs.writeFileSync(path.join(home, "config", "quillaro", "com.tovanely.Quillaro.json"), JSON.stringify(switches));
  }
  return { home, scripts };
}

async function connect(home) {
  const env = { ...getDefaultEnvironment(), XDG_DATA_HOME: path.join(home, "data"), XDG_CONFIG_HOME: path.join(home, "config") };
  for (const key of ["ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"]) {
    if (process.env[key]) env[key] = process.env[key];
  }
  const transport = new StdioClientTransport({ command: program, args: [], env, stderr: "pipe" });
  let stderr = "";
  transport.stderr.on("data", (chunk) => { stderr += chunk; });
  const client = new Client({ name: "quillaro-tests", version: "1.0.0" });
  await client.connect(transport);
  assert.deepEqual(client.getServerVersion(), { name: "quillaro", version: "1.0.0" });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
  return { client, stderr: () => stderr };
}

const names = async (client) => (await client.listTools()).tools.map((tool) => tool.name);

async function call(client, name, args) {
  const result = await client.callTool({ name, arguments: args });
  assert.equal(result.content.length, 1, `${name}: one content item`);
  assert.equal(result.content[0].type, "text");
  return { text: result.content[0].text, isError: result.isError };
}

async function ok(client, name, args, expected) {
  const { text, isError } = await call(client, name, args);
  assert.equal(isError, false, `${name} ${JSON.stringify(args)} failed: ${text}`);
  if (expected !== undefined) assert.equal(text, expected, `${name} ${JSON.stringify(args)}`);
  return text;
}

async function fails(client, name, args, message) {
  const { text, isError } = await call(client, name, args);
  assert.equal(isError, true, `${name} ${JSON.stringify(args)} should fail, answered ${text}`);
  assert.equal(text, message, `${name} ${JSON.stringify(args)}`);
}

async function noSuchTool(client, name) {
  await assert.rejects(client.callTool({ name, arguments: {} }),
    (error) => error.code === -32602 && error.message.includes(`No such tool: ${name}`));
}

async function sharingOff() {
  const { home } = makeHome("off", null);
  const { client, stderr } = await connect(home);
  assert.deepEqual(await names(client), []);
  await noSuchTool(client, "read_script");
  await client.close();
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(stderr(), "Quillaro is not sharing its scripts. Turn it on in Quillaro, under Settings, Assistants.\n");
}

async function readOnly() {
  const { home } = makeHome("read-only", { mcpEnabled: true, mcpAllowsWrites: false });
  const { client, stderr } = await connect(home);
  assert.deepEqual(await names(client), readingTools);
  const listed = (await client.listTools()).tools.find((tool) => tool.name === "read_chapter");
  assert.deepEqual(listed.inputSchema, {
    type: "object",
    properties: {
      chapter: { type: "string", description: "Position of the chapter, 1 for the first" },
      id: { type: "string", description: "Identifier of the script" },
    },
    required: ["id", "chapter"],
  });

  await ok(client, "list_scripts", {},
    '[{"children":[],"id":"Ideas","kind":"folder","name":"Ideas"},' +
    '{"children":[{"id":"Talks/Intro.txt","kind":"script","name":"Intro"}],"id":"Talks","kind":"folder","name":"Talks"},' +
    '{"id":"Notes.txt","kind":"script","name":"Notes"}]');
  await ok(client, "list_folders", {}, '[{"id":"Ideas","name":"Ideas"},{"id":"Talks","name":"Talks"}]');
  await ok(client, "list_versions", { id: "Notes.txt" }, "[]");
  await ok(client, "read_script", { id: "Talks/Intro.txt" }, introText);
  await ok(client, "read_script", { id: "./Talks//Intro.txt" }, introText);
  await ok(client, "list_chapters", { id: "Talks/Intro.txt" },
    '[{"chapter":1,"starts_at":"00:01","title":"Opening","words":4},{"chapter":2,"starts_at":"00:02","title":"Demo","words":4}]');
  await ok(client, "read_chapter", { id: "Talks/Intro.txt", chapter: "2" }, "Here is the demo.");
  await ok(client, "read_chapter", { id: "Talks/Intro.txt", chapter: "+01" }, "Welcome to the show.");

  // Every identifier stays inside the library.
  await fails(client, "read_script", { id: "Talks/escape/secret.txt" }, '"Talks/escape/secret.txt" is not inside the library');
  await fails(client, "read_script", { id: "../outside/secret.txt" }, '"../outside/secret.txt" is not inside the library');
  await fails(client, "read_script", { id: "Talks/../Notes.txt" }, '"Talks/../Notes.txt" is not inside the library');
  await fails(client, "read_script", { id: path.join(home, "outside", "secret.txt") },
    `"${path.join(home, "outside", "secret.txt")}" is not inside the library`);
  await fails(client, "read_script", { id: "Talks" }, '"Talks" is a folder, not a script');
  await fails(client, "read_script", { id: "Talks/slides.md" }, '"Talks/slides.md" is not a script');
  await fails(client, "read_script", { id: "Gone.txt" }, 'Nothing at "Gone.txt"');
  await fails(client, "read_script", {}, 'Missing "id"');
  await fails(client, "read_chapter", { id: "Notes.txt", chapter: "1" },
    'This script has no chapters. A chapter is a line starting with "# " and everything up to the next one. Scripts without such lines have no chapters.');
  await fails(client, "read_chapter", { id: "Talks/Intro.txt", chapter: "3" },
    "There is no chapter 3. This script has 2, numbered 1 to 2.");
  await noSuchTool(client, "update_script");
  await client.close();
  assert.equal(stderr(), "");
}

async function writing() {
  const { home, scripts } = makeHome("writing", { mcpEnabled: true, mcpAllowsWrites: true });
  const { client } = await connect(home);
  assert.deepEqual(await names(client), [...readingTools, ...writingTools]);
  const disk = (id) => fs.readFileSync(path.join(scripts, id), "utf8");

  await ok(client, "create_script", { name: "Intro", folder: "Talks" }, '{"id":"Talks/Intro 2.txt","kind":"script","name":"Intro 2"}');
  await ok(client, "create_script", { name: "Pitch", folder: "", text: "First line." }, '{"id":"Pitch.txt","kind":"script","name":"Pitch"}');
  assert.equal(disk("Pitch.txt"), "First line.");
  await fails(client, "create_script", { name: "X", folder: "Notes.txt" }, '"Notes.txt" is a script, not a folder');
  await fails(client, "create_script", { name: "X", folder: "Talks/escape" }, '"Talks/escape" is not inside the library');
  await ok(client, "create_folder", { name: "Drafts", folder: "Talks" }, '{"id":"Talks/Drafts","kind":"folder","name":"Drafts"}');
  await ok(client, "rename", { id: "Talks/Intro 2.txt", name: "Outro" }, '{"id":"Talks/Outro.txt","kind":"script","name":"Outro"}');
  await fails(client, "rename", { id: ".", name: "Elsewhere" }, '"." is the library itself, which cannot be renamed');
  assert.ok(fs.existsSync(path.join(scripts, "Notes.txt")));

  const saved = JSON.parse(await ok(client, "save_version", { id: "Notes.txt", note: "the long version" }));
  assert.equal(saved.id, "Notes.txt");
  assert.equal(saved.name, "the long version");
  assert.equal(saved.words, 4);
  assert.match(saved.saved, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  await fails(client, "save_version", { id: "Talks/Outro.txt", note: "n" }, '"Talks/Outro.txt" is empty, so there is nothing to keep');

  await ok(client, "update_script", { id: "Notes.txt", text: "Shorter notes.", note: "tightened" },
    '{"id":"Notes.txt","kind":"script","name":"Notes","words":2}');
  await fails(client, "update_script", { id: "Notes.txt", text: "", note: "n" }, 'Missing "text"');
  await ok(client, "append_to_script", { id: "Notes.txt", text: "More.", note: "added more" },
    '{"id":"Notes.txt","kind":"script","name":"Notes","words":3}');
  assert.equal(disk("Notes.txt"), "Shorter notes.\n\nMore.");
  const notesVersions = JSON.parse(await ok(client, "list_versions", { id: "Notes.txt" }));
  assert.deepEqual(notesVersions.map((v) => [v.name, v.words]),
    [["Before — added more", 2], ["Before — tightened", 4], ["the long version", 4]]);

  const intro = "Talks/Intro.txt";
  await ok(client, "add_chapter", { id: intro, title: "Close", text: "Thanks for watching." },
    '[{"chapter":1,"starts_at":"00:01","title":"Opening","words":4},{"chapter":2,"starts_at":"00:02","title":"Demo","words":4},' +
    '{"chapter":3,"starts_at":"00:04","title":"Close","words":3}]');
  await ok(client, "rename_chapter", { id: intro, chapter: "3", title: "Goodbye" });
  await ok(client, "update_chapter", { id: intro, chapter: "2", text: "A new demo." });
  await fails(client, "move_chapter", { id: intro, chapter: "3", to: "5" }, "There is no chapter 5. This script has 3, numbered 1 to 3.");
  await ok(client, "move_chapter", { id: intro, chapter: "3", to: "1" });
  await fails(client, "remove_chapter", { id: intro, chapter: "2", keep_text: " yes" }, '"keep_text" is "yes" or "no"');
  await ok(client, "remove_chapter", { id: intro, chapter: "2", keep_text: "Yes" },
    '[{"chapter":1,"starts_at":"00:01","title":"Goodbye","words":7},{"chapter":2,"starts_at":"00:04","title":"Demo","words":3}]');
  assert.equal(disk(intro), "A word before.\n\n# Goodbye\n\nThanks for watching.\n\nWelcome to the show.\n\n# Demo\n\nA new demo.\n");
  const introVersions = JSON.parse(await ok(client, "list_versions", { id: intro }));
  assert.deepEqual(introVersions.map((v) => v.name), [
    "Before — removed chapter 2", "Before — moved chapter 3 to 1", "Before — rewrote chapter 2",
    "Before — renamed chapter 3", "Before — added chapter Close"]);
  await ok(client, "read_script", { id: intro }, disk(intro));

  // Nothing reached outside the library.
  assert.equal(fs.readFileSync(path.join(home, "outside", "secret.txt"), "utf8"), "not for assistants");
  assert.deepEqual(fs.readdirSync(path.join(home, "outside")), ["secret.txt"]);
  await client.close();
}

await sharingOff();
await readOnly();
await writing();
console.log("real client: all checks passed");
